-- wrk: sends each prepared submission once. Thread k of n takes the bodies k, k + n, ...
-- of the file BODIES names (one JSON body a line); a thread whose bodies are used up asks
-- for the table instead, counted apart. Each thread counts its answers by status.
local threads = {}
local next_id = 0

function setup(thread)
    thread:set("id", next_id)
    next_id = next_id + 1
    table.insert(threads, thread)
end

function init(args)
    bodies = {}
    local count = tonumber(os.getenv("THREADS"))
    local line_number = 0
    for line in io.lines(os.getenv("BODIES")) do
        if line_number % count == id then table.insert(bodies, line) end
        line_number = line_number + 1
    end
    position = 0
    accepted, refused, fillers = 0, 0, 0
end

function request()
    position = position + 1
    if position <= #bodies then
        return wrk.format("POST", "/api/scores", {["Content-Type"] = "application/json"},
                          bodies[position])
    end
    return wrk.format("GET", "/api/scores?limit=1")
end

function response(status, headers, body)
    if status == 201 then
        accepted = accepted + 1
    elseif status == 200 then
        fillers = fillers + 1
    else
        refused = refused + 1
    end
end

function done(summary, latency, requests)
    local a, r, f = 0, 0, 0
    for _, thread in ipairs(threads) do
        a = a + thread:get("accepted")
        r = r + thread:get("refused")
        f = f + thread:get("fillers")
    end
    io.write(string.format("RESULT accepted=%d refused=%d fillers=%d p50=%d p99=%d\n", a, r, f,
                           latency:percentile(50), latency:percentile(99)))
end
