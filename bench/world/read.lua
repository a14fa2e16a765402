-- wrk: the top-100 read, with its percentiles in a line the benchmark reads.
wrk.path = "/api/scores?limit=100"

function done(summary, latency, requests)
    io.write(string.format("RESULT requests=%d errors=%d p50=%d p99=%d\n", summary.requests,
                           summary.errors.status + summary.errors.connect + summary.errors.read +
                           summary.errors.timeout, latency:percentile(50), latency:percentile(99)))
end
