#include "world/server/HttpFront.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

#include "game/WorldGames.h"

namespace triovang {

struct HttpFront::Impl {
    WorldApi& api;
    HttpSettings settings;
    httplib::Server server;
};

namespace {

void answer(httplib::Response& response, const ApiAnswer& answer) {
    response.status = answer.status;
    if (answer.retryAfterSeconds > 0)
        response.set_header("Retry-After", std::to_string(answer.retryAfterSeconds));
    response.set_header("Cache-Control", "no-store");
    response.set_content(answer.body, answer.contentType.c_str());
}

const char* reasonOf(int status) {
    switch (status) {
        case 400:
            return "bad request";
        case 404:
            return "not found";
        case 405:
            return "method not allowed";
        case 413:
            return "body is larger than 64 KB";
        case 414:
            return "request line is too long";
        default:
            return status >= 500 ? "server error" : "request refused";
    }
}

// The body is read here, not by the library, so that one over 64 KB is refused with 413
// however it comes: with its length announced (before a byte of it is read) or in chunks.
void submit(WorldApi& world, const httplib::Request& request, httplib::Response& response,
            const httplib::ContentReader& content) {
    std::string body;
    bool tooLarge = false;
    bool whole = true;
    if (request.has_header("Content-Length")) {
        const std::string& length = request.get_header_value("Content-Length");
        tooLarge = length.size() > 9 || std::stoul("0" + length) > maxSubmissionBytes;
    }
    if (!tooLarge &&
        (request.has_header("Content-Length") || request.has_header("Transfer-Encoding")))
        whole = content([&](const char* data, size_t length) {
            body.append(data, length);
            tooLarge = body.size() > maxSubmissionBytes;
            return !tooLarge;
        });
    if (tooLarge || !whole) {
        // What is left of the body is never read: the connection ends with the answer.
        response.set_header("Connection", "close");
        answer(response, tooLarge ? errorAnswer(413, "body is larger than 64 KB")
                                  : errorAnswer(400, "body could not be read"));
        return;
    }
    answer(response, world.submitScore(body, request.remote_addr));
}

}  // namespace

HttpFront::HttpFront(WorldApi& api, HttpSettings settings)
    : impl_(new Impl{api, std::move(settings), {}}) {
    httplib::Server& server = impl_->server;
    int threads = impl_->settings.threads;
    server.new_task_queue = [threads] {
        return new httplib::ThreadPool(static_cast<size_t>(threads));
    };
    // Bodies of the API are limited by their handlers; this bounds whatever else comes.
    server.set_payload_max_length(maxSubmissionBytes * 2);
    server.set_read_timeout(10, 0);
    server.set_write_timeout(10, 0);
    server.set_keep_alive_max_count(1000);
    server.set_tcp_nodelay(true);

    WorldApi& world = impl_->api;
    // A ticket needs no body: a POST without one (no Content-Length, as some clients send
    // it) is served too, and a body, if any, is read and ignored.
    server.Post(
        "/api/tickets", [&world](const httplib::Request& request, httplib::Response& response,
                                 const httplib::ContentReader& content) {
            if (request.has_header("Content-Length") || request.has_header("Transfer-Encoding"))
                content([](const char*, size_t) { return true; });
            answer(response, world.newTicket());
        });
    server.Post("/api/scores",
                [&world](const httplib::Request& request, httplib::Response& response,
                         const httplib::ContentReader& content) {
                    submit(world, request, response, content);
                });
    server.Get("/api/scores",
               [&world](const httplib::Request& request, httplib::Response& response) {
                   std::optional<std::string> limit;
                   if (request.has_param("limit")) limit = request.get_param_value("limit");
                   answer(response, world.bestScores(limit));
               });
    server.Get(R"(/api/replays/([^/]*))",
               [&world](const httplib::Request& request, httplib::Response& response) {
                   answer(response, world.replay(request.matches[1].str()));
               });
    if (impl_->settings.site) {
        // The page learns from its own files' header that its server keeps the world table.
        server.set_mount_point("/", *impl_->settings.site,
                               {{std::string(worldApiHeader), std::string(worldApiPath)}});
        server.set_file_extension_and_mimetype_mapping("webmanifest", "application/manifest+json");
        server.set_file_extension_and_mimetype_mapping("wasm", "application/wasm");
        server.set_file_extension_and_mimetype_mapping("mjs", "text/javascript");
    }
    // Whatever the library answers by itself (an unknown path, a body too large, a request it
    // cannot read) is an error in the API's own form.
    server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (!response.body.empty()) return;
        response.set_content(nlohmann::json{{"error", reasonOf(response.status)}}.dump(),
                             "application/json");
    });
    server.set_exception_handler(
        [](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
            response.status = 500;
            response.set_content(R"({"error":"server error"})", "application/json");
        });
}

HttpFront::~HttpFront() {
    delete impl_;
}

bool HttpFront::serve(const std::function<void(int port)>& ready, std::string& failure) {
    httplib::Server& server = impl_->server;
    int port = impl_->settings.port;
    if (port == 0) {
        port = server.bind_to_any_port(impl_->settings.host);
        if (port < 0) {
            failure = "cannot listen on " + impl_->settings.host;
            return false;
        }
    } else if (!server.bind_to_port(impl_->settings.host, port)) {
        failure = "cannot listen on " + impl_->settings.host + ":" + std::to_string(port);
        return false;
    }
    ready(port);
    server.listen_after_bind();
    return true;
}

void HttpFront::stop() {
    impl_->server.stop();
}

}  // namespace triovang
