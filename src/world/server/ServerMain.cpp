/*
 * Turns a command line into a running HTTP server and its end into an exit status. Options come
 * first, then the signal mask, the signing key and the store, and last the API and the HTTP front
 * built on them. The calling thread stays inside serve while a second thread waits for a stop
 * signal and calls stop on the front.
 */
#include "world/server/ServerMain.h"

#include <pthread.h>
#include <signal.h>

#include <iostream>
#include <thread>

#include "world/WorldApi.h"
#include "world/server/HmacSigner.h"
#include "world/server/HttpFront.h"
#include "world/server/OpenStore.h"
#include "world/server/SecretFile.h"
#include "world/server/ServerOptions.h"
#include "world/server/SystemEnvironment.h"

namespace triovang {
namespace {

// An IPv6 address has colons of its own, so it needs brackets to keep the port apart: "::1"
// becomes "[::1]".
std::string urlHost(const std::string& host) {
    return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

}  // namespace

int runServer(const std::vector<std::string>& arguments, const ReplayVerifier& verifier) {
    ServerOptions options = readServerOptions(arguments);
    if (options.help) {
        std::cout << serverUsage();
        return 0;
    }
    if (!options.refusal.empty()) {
        std::cerr << "triovang-server: " << options.refusal << "\n"
                  << "More: triovang-server --help\n";
        return 2;
    }
    // SIGINT and SIGTERM are taken by one thread of their own, which stops the server; every
    // other thread, the library's included, inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Without this, writing to a connection the client has closed would end the whole process; now
    // the write just fails with EPIPE.
    signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<WorldStore> store;
    std::unique_ptr<HmacSigner> signer;
    try {
        signer = std::make_unique<HmacSigner>(loadOrMakeSecret(options.secretFile));
        store = openStore(options.database);
    } catch (const std::exception& failure) {
        std::cerr << "triovang-server: " << failure.what() << "\n";
        return 1;
    }
    SystemEnvironment environment;
    WorldLimits limits;
    limits.submissionsPerMinute = options.submissionsPerMinute;
    WorldApi api(*store, verifier, *signer, environment, limits);
    HttpFront front(api, {options.host, options.port, options.site, options.threads});

    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        front.stop();
    });
    std::string failure;
    // The port printed is the one handed to the callback, since port 0 in the options does not
    // name the real one.
    bool served = front.serve(
        [&](int port) {
            std::cout << "listening on http://" << urlHost(options.host) << ":" << port << "/"
                      << std::endl;
        },
        failure);
    if (!served) {
        std::cerr << "triovang-server: " << failure << "\n";
        // After a failed start the stopper still sits in sigwait, and join would never return.
        // This signal, sent to that thread alone, wakes it.
        pthread_kill(stopper.native_handle(), SIGTERM);
    }
    stopper.join();
    return served ? 0 : 1;
}

}  // namespace triovang
