// The API and the page's files over HTTP (cpp-httplib): a pool of threads, one per request
// being served, so that a slow client holds one thread and the others go on.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "world/WorldApi.h"

namespace triovang {

struct HttpSettings {
    std::string host;
    int port = 0;
    std::optional<std::string> site;
    int threads = 64;
};

// Serves until stop is called from another thread. ready is told the port once the socket
// listens. Returns false with a message when it cannot listen.
class HttpFront {
  public:
    HttpFront(WorldApi& api, HttpSettings settings);
    ~HttpFront();
    bool serve(const std::function<void(int port)>& ready, std::string& failure);
    void stop();

  private:
    struct Impl;
    Impl* impl_;
};

}  // namespace triovang
