/*
 * Parses the command line into a ServerOptions and holds the help text. Arguments are read from
 * left to right; the first one that is wrong puts a message in refusal and ends the reading, so
 * the caller must look at refusal before using the other fields. Numbers and the listen address go
 * through two helpers that report only good or bad, and the message is put together in one place.
 */
#include "world/server/ServerOptions.h"

#include <charconv>

namespace triovang {
namespace {

// The whole text must be a number: from_chars stops at the first character that does not fit, so
// "80x" fails on the end check, and empty or overflowing text fails on the error. A number outside
// low to high has already been stored in value when false comes back, so callers must not use it
// then.
bool readNumber(const std::string& text, int low, int high, int& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= low &&
           value <= high;
}

// HOST:PORT, the host maybe an IPv6 address in brackets.
bool readListen(const std::string& text, ServerOptions& options) {
    // The last colon is the separator, because an IPv6 host holds others: "[::1]:8080" splits into
    // "[::1]" and "8080".
    auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string host = text.substr(0, colon);
    if (host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    // Reached with "[]:8080", which has nothing left once the brackets are gone.
    if (host.empty()) return false;
    options.host = host;
    return readNumber(text.substr(colon + 1), 0, 65535, options.port);
}

}  // namespace

ServerOptions readServerOptions(const std::vector<std::string>& arguments) {
    ServerOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--help" || option == "-h") {
            // Reading goes on after --help, so a later mistake may set refusal as well; runServer
            // looks at help first.
            options.help = true;
            continue;
        }
        bool takesValue = option == "--listen" || option == "--database" || option == "--site" ||
                          option == "--secret-file" || option == "--submissions-per-minute" ||
                          option == "--threads";
        if (!takesValue) {
            options.refusal = "unknown option " + option;
            return options;
        }
        if (i + 1 >= arguments.size()) {
            options.refusal = option + " needs a value";
            return options;
        }
        // The next argument is taken as it stands, even when it looks like an option: "--site
        // --help" names a directory "--help". An option given twice keeps its last value.
        const std::string& value = arguments[++i];
        bool good = true;
        if (option == "--listen")
            good = readListen(value, options);
        else if (option == "--database")
            options.database = value;
        else if (option == "--site")
            options.site = value;
        else if (option == "--secret-file")
            options.secretFile = value;
        else if (option == "--submissions-per-minute")
            good = readNumber(value, 0, 1'000'000, options.submissionsPerMinute);
        else
            good = readNumber(value, 1, 1024, options.threads);
        if (!good) {
            options.refusal = "bad value for " + option + ": " + value;
            return options;
        }
    }
    return options;
}

// The defaults in this text are written out by hand, so a change to those in ServerOptions has to
// be made here too.
std::string serverUsage() {
    return "Usage: triovang-server [OPTION]...\n"
           "The world table of TRIOVANG: plays every game it is sent and keeps the best.\n"
           "\n"
           "  --listen HOST:PORT     where to listen (default 127.0.0.1:8080; port 0 takes a\n"
           "                         free one); the first line of output names the address\n"
           "  --database URL         sqlite:PATH (default sqlite:triovang-world.db) or\n"
           "                         postgresql://USER@HOST/DB?... as libpq reads it\n"
           "  --site DIR             also serve the web page's files from DIR\n"
           "  --secret-file PATH     the key that signs tickets (default triovang-world.key),\n"
           "                         made with mode 600 when missing; share it between servers\n"
           "  --submissions-per-minute N\n"
           "                         scores one client address may send a minute (default 10,\n"
           "                         0 for no limit)\n"
           "  --threads N            requests served at once (default 64)\n"
           "  --help                 this text\n"
           "\n"
           "Exit status: 0 after SIGINT or SIGTERM, 1 when it cannot start, 2 for a wrong "
           "option.\n";
}

}  // namespace triovang
