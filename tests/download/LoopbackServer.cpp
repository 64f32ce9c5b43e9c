/*
 * Serves a root folder through a ContentServer on port 0, plus test routes under /fault/ and
 * /gate/. These routes return error statuses, stall before headers or mid-body, send gzip, zip,
 * chunked, cut-short, header-heavy or empty bodies, and record request headers. Stalling handlers
 * run on server threads and park in Wait under m_lock. While parked they are counted in m_waiting,
 * and m_changed is notified, so a test can block in WaitForWaiting until enough requests are held.
 * ReleaseStalls frees every parked handler, and OpenGate frees only the /gate/ requests with that
 * number. The destructor releases stalls before stopping the server, so no handler is still
 * blocked in Wait at Stop.
 */
#include "tests/download/LoopbackServer.h"

#include <QDir>
#include <zlib.h>

#include <chrono>

namespace {

// Passed to Wait by the stall routes so that only ReleaseStalls ends their wait; a /gate/ number
// parsed from digits is never negative, so it cannot match this.
constexpr int NoGate = -1;
// Bounds WaitForWaiting, so a test gets false instead of hanging when requests never arrive.
constexpr auto WaitingTimeout = std::chrono::seconds(10);

// Compresses in a single deflate call: the output buffer is sized by deflateBound, so Z_FINISH has
// room for everything, and the buffer is then trimmed to total_out; adding 16 to the window bits
// makes zlib write a gzip header and trailer.
std::string Gzip(const std::string& text)
{
    z_stream stream{};
    constexpr int GzipWindowBits = 15 + 16;
    constexpr int MemoryLevel = 8;
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, GzipWindowBits, MemoryLevel, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, text.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string Bytes(size_t count, char fill)
{
    return std::string(count, fill);
}

} // namespace

// The options are built in a lambda because m_server is set in the initialiser list; routes are
// added before Start so they exist before any request can be served.
LoopbackServer::LoopbackServer(const QString& root)
    : m_server([&] {
          QDir().mkpath(root);  // the tree is mounted only when its folder exists
          ContentServer::Options options;
          options.root = root;
          options.port = 0;
          return options;
      }())
{
    AddRoutes();
    m_server.Start();
}

LoopbackServer::~LoopbackServer()
{
    ReleaseStalls();
    m_server.Stop();
}

// 200 near-identical lines that compress well; this is the decoded text a client should get from
// /fault/gzip.
std::string LoopbackServer::GzipText()
{
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "line " + std::to_string(i) + " of the decoded text\n";
    return text;
}

std::string LoopbackServer::ZipBytes()
{
    // Sized by the literal itself (it holds NUL bytes): 20 bytes, no more.
    static constexpr char Zip[] = "PK\x03\x04\x14\x00\x00\x00\x08\x00zipped\x00\xff\x1f\x8b";
    // sizeof counts the NUL the literal appends, hence the minus one; the pointer-and-length
    // constructor keeps the embedded NULs that a plain C-string constructor would stop at.
    return std::string(Zip, sizeof Zip - 1);
}

std::string LoopbackServer::ChunkedText()
{
    // Each '|' marks where /fault/chunked ends one chunk; the separator travels with the chunk
    // before it.
    return "first chunk|second chunk|third chunk";
}

// The flag is set under the lock, so a handler checking its predicate cannot miss it; it is never
// cleared, so any later stall or gate wait returns at once.
void LoopbackServer::ReleaseStalls()
{
    {
        std::lock_guard guard(m_lock);
        m_released = true;
    }
    m_changed.notify_all();
}

// A gate stays open, so requests to it that arrive later pass straight through, and opening it
// before its request arrives works too.
void LoopbackServer::OpenGate(int gate)
{
    {
        std::lock_guard guard(m_lock);
        m_openGates.insert(gate);
    }
    m_changed.notify_all();
}

int LoopbackServer::Waiting() const
{
    std::lock_guard guard(m_lock);
    return m_waiting;
}

// True once at least count handlers are parked; this relies on Wait notifying m_changed as it
// enters.
bool LoopbackServer::WaitForWaiting(int count) const
{
    std::unique_lock guard(m_lock);
    return m_changed.wait_for(guard, WaitingTimeout, [&] { return m_waiting >= count; });
}

// Returned by value, so the caller reads its copy without holding m_lock.
std::vector<httplib::Headers> LoopbackServer::Recorded() const
{
    std::lock_guard guard(m_lock);
    return m_recorded;
}

// The handler counts itself and notifies before blocking, so WaitForWaiting sees it; it uncounts
// itself after waking, so m_waiting holds only handlers still parked.
void LoopbackServer::Wait(int gate)
{
    std::unique_lock guard(m_lock);
    ++m_waiting;
    m_changed.notify_all();
    m_changed.wait(guard, [&] { return m_released || (gate != NoGate && m_openGates.count(gate) > 0); });
    --m_waiting;
}

void LoopbackServer::AddRoutes()
{
    httplib::Server& http = m_server.Http();
    for (int status : {399, 404, 500}) {
        http.Get("/fault/" + std::to_string(status), [status](const httplib::Request&, httplib::Response& response) {
            response.status = status;
            response.set_content("status " + std::to_string(status), "application/octet-stream");
        });
    }
    http.Get("/fault/stall", [this](const httplib::Request&, httplib::Response& response) {
        // Declares StallLength bytes but writes only StallSent bytes on the first call (offset 0);
        // the next call, at offset StallSent, parks until released and then returns false, which
        // aborts the body.
        response.set_content_provider(StallLength, "application/octet-stream",
                                      [this](size_t offset, size_t, httplib::DataSink& sink) {
                                          if (offset == 0)
                                              return sink.write(Bytes(StallSent, 's').data(), StallSent);
                                          Wait(NoGate);
                                          return false;
                                      });
    });
    http.Get("/fault/stall-chunked", [this](const httplib::Request&, httplib::Response& response) {
        // Same stall without a declared length, so the client sees one chunk and then nothing.
        response.set_chunked_content_provider("application/octet-stream",
                                              [this](size_t offset, httplib::DataSink& sink) {
                                                  if (offset == 0)
                                                      return sink.write(Bytes(StallSent, 'c').data(), StallSent);
                                                  Wait(NoGate);
                                                  return false;
                                              });
    });
    http.Get("/fault/stall-headers", [this](const httplib::Request&, httplib::Response& response) {
        // Parks before any content is set, so neither status nor headers go out until release.
        Wait(NoGate);
        response.set_content("late", "application/octet-stream");
    });
    http.Get("/fault/gzip", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("Content-Encoding", "gzip");
        response.set_content(Gzip(GzipText()), "application/octet-stream");
    });
    http.Get("/fault/zip", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(ZipBytes(), "application/zip");
    });
    http.Get("/fault/chunked", [](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("application/octet-stream",
                                              [](size_t offset, httplib::DataSink& sink) {
                                                  // offset is the number of bytes sent so far; each
                                                  // call sends up to and including the next '|'. For
                                                  // example, offset 0 finds '|' at 11 and sends 12
                                                  // bytes, and offset 12 sends 13 more. At offset 25
                                                  // no '|' remains, so end is 36, the text's size, and
                                                  // done() ends the stream.
                                                  const std::string text = ChunkedText();
                                                  const size_t piece = text.find('|', offset);
                                                  const size_t end = piece == std::string::npos ? text.size() : piece + 1;
                                                  sink.write(text.data() + offset, end - offset);
                                                  if (end == text.size())
                                                      sink.done();
                                                  return true;
                                              });
    });
    http.Get("/fault/short", [](const httplib::Request&, httplib::Response& response) {
        // Like the stall route but returns false at once, so the body stops after StallSent bytes
        // of a declared StallLength.
        response.set_content_provider(StallLength, "application/octet-stream",
                                      [](size_t offset, size_t, httplib::DataSink& sink) {
                                          if (offset == 0)
                                              return sink.write(Bytes(StallSent, 'p').data(), StallSent);
                                          return false;  // the connection closes short of the length
                                      });
    });
    http.Get("/fault/many-headers", [](const httplib::Request&, httplib::Response& response) {
        // Sorted before Content-Type: the media type comes after ManyHeadersBytes of other headers.
        for (int i = 0; i < ManyHeadersCount; ++i)
            response.set_header("A-Filler-" + std::to_string(1000 + i), Bytes(ManyHeadersLength, 'h'));
        response.set_content(ZipBytes(), "application/zip");
    });
    http.Get("/fault/empty", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("", "application/octet-stream");
    });
    // Stored under m_lock because handlers run on server threads while tests call Recorded.
    http.Get("/fault/record", [this](const httplib::Request& request, httplib::Response& response) {
        {
            std::lock_guard guard(m_lock);
            m_recorded.push_back(request.headers);
        }
        response.set_content("recorded", "application/octet-stream");
    });
    // Each request blocks until its numbered gate opens or ReleaseStalls runs, then answers with
    // its number.
    http.Get(R"(/gate/(\d+))", [this](const httplib::Request& request, httplib::Response& response) {
        const int gate = std::stoi(request.matches[1].str());
        Wait(gate);
        response.set_content("gate " + std::to_string(gate), "application/octet-stream");
    });
}
