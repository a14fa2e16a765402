// Database connections kept open between requests: each request takes one to itself and
// gives it back, or drops it when it broke, so that the next one opens a fresh connection.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace triovang {

template <class Connection>
class ConnectionPool {
  public:
    using Handle = std::unique_ptr<Connection>;

    explicit ConnectionPool(std::function<Handle()> open) : open_(std::move(open)) {}

    // A connection the caller holds alone; opening one may throw.
    Handle take() {
        {
            std::lock_guard lock(mutex_);
            if (!idle_.empty()) {
                Handle handle = std::move(idle_.back());
                idle_.pop_back();
                return handle;
            }
        }
        return open_();
    }

    void giveBack(Handle handle) {
        std::lock_guard lock(mutex_);
        idle_.push_back(std::move(handle));
    }

    // Drops every idle connection: after one broke, the others likely did too.
    void dropIdle() {
        std::vector<Handle> dropped;
        std::lock_guard lock(mutex_);
        dropped.swap(idle_);
    }

  private:
    std::function<Handle()> open_;
    std::mutex mutex_;
    std::vector<Handle> idle_;
};

}  // namespace triovang
