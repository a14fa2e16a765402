// Sets and unsets environment variables for one test and puts back what was there.
#pragma once

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace triovang::test {

// Saves a variable's value before each change and writes the saved values back in the destructor,
// so it must outlive the code that depends on the changed environment.
class ScopedEnvironment {
  public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void set(const std::string& name, const std::string& value) {
        save(name);
        setenv(name.c_str(), value.c_str(), 1);
    }
    void unset(const std::string& name) {
        save(name);
        unsetenv(name.c_str());
    }
    ~ScopedEnvironment() {
        for (auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }

  private:
    void save(const std::string& name) {
        // Keeps the value from before the first change; a second set must not overwrite it.
        if (saved_.count(name)) return;
        const char* old = std::getenv(name.c_str());
        // nullopt means the variable did not exist, and it is then unset, not left empty.
        saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace triovang::test
