-- wrk: sends the prepared bodies of BODIES over and over (each a real game whose claimed score
-- is off by two, so the server plays it to the end and refuses it with 422, leaving its
-- ticket unused for the next round), with a top-100 read after every fourth submission.
local threads = {}
local next_id = 0

function setup(thread)
    thread:set("id", next_id)
    next_id = next_id + 1
    table.insert(threads, thread)
end

function init(args)
    bodies = {}
    for line in io.lines(os.getenv("BODIES")) do table.insert(bodies, line) end
    position = id
    sent, refused, read, other = 0, 0, 0, 0
end

function request()
    sent = sent + 1
    if sent % 5 == 0 then return wrk.format("GET", "/api/scores?limit=100") end
    position = position % #bodies + 1
    return wrk.format("POST", "/api/scores", {["Content-Type"] = "application/json"},
                      bodies[position])
end

function response(status, headers, body)
    if status == 422 then
        refused = refused + 1
    elseif status == 200 then
        read = read + 1
    else
        other = other + 1
    end
end

function done(summary, latency, requests)
    local r, g, o = 0, 0, 0
    for _, thread in ipairs(threads) do
        r = r + thread:get("refused")
        g = g + thread:get("read")
        o = o + thread:get("other")
    end
    io.write(string.format("RESULT refused=%d read=%d other=%d p50=%d p99=%d\n", r, g, o,
                           latency:percentile(50), latency:percentile(99)))
end
