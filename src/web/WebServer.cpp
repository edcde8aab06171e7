/*
 * Puts the answers of WebApi and a folder of static pages on a cpp-httplib server. Each API route
 * is built by Route: Params gathers the query into a map and answers a repeated name itself with
 * 400; otherwise the WebApi method's answer goes out through Send. Static files get their own
 * security headers. An empty 404 from the server gets a JSON error sentence.
 */
#include "WebServer.h"

#include <httplib.h>

#include "WebApi.h"

namespace WebServer {

namespace {

void Send(httplib::Response& res, const WebAnswer& answer, bool cache = false)
{
    // Status, type and body are copied from the answer as they are. With `cache` true a client may
    // keep the answer 60 seconds; otherwise it must not keep it.
    res.status = answer.status;
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Cache-Control", cache ? "max-age=60" : "no-store");
    res.set_content(answer.body.constData(), size_t(answer.body.size()), answer.type.constData());
}

// The query parameters; a name given twice is refused.
bool Params(const httplib::Request& req, WebApi::Params& params, httplib::Response& res)
{
    // The request's parameters can hold one name more than once, so the first value is kept and a
    // second one ends the loop. For example "?date=a&date=b" is answered 400 with "参数“date”重复了。".
    for (const auto& [name, value] : req.params) {
        const QString key = QString::fromStdString(name);
        if (params.contains(key)) {
            Send(res, WebApi::Error(400, QStringLiteral("参数“%1”重复了。").arg(key)));
            return false;
        }
        params.insert(key, QString::fromStdString(value));
    }
    return true;
}

template <typename Answer>
httplib::Server::Handler Route(Answer answer)
{
    // The handler copies the lambda it was given. When Params refuses a name, `res` already holds
    // the 400, so the WebApi method is not called.
    return [answer](const httplib::Request& req, httplib::Response& res) {
        WebApi::Params params;
        if (Params(req, params, res))
            Send(res, answer(params));
    };
}

}  // namespace

void Mount(httplib::Server& server, WebApi& api, const std::string& staticDir)
{
    // An answer goes out as headers and body in two writes; without this
    // the body waits for the client's delayed acknowledgement of the
    // headers (some 40 ms per request).
    server.set_tcp_nodelay(true);
    // `api` is captured by reference, so the WebApi must outlive the server's listening.
    server.Get("/api/meta", Route([&api](const WebApi::Params& p) { return api.Meta(p); }));
    server.Get("/api/free", Route([&api](const WebApi::Params& p) { return api.Free(p); }));
    server.Get("/api/room", Route([&api](const WebApi::Params& p) { return api.Week(p); }));
    server.Get("/api/room.ics", Route([&api](const WebApi::Params& p) {
        WebAnswer a = api.Feed(p);
        return a;
    }));
    server.set_mount_point("/", staticDir);
    // These types state UTF-8, so the Chinese text of the pages is read as UTF-8.
    server.set_file_extension_and_mimetype_mapping("js", "text/javascript; charset=utf-8");
    server.set_file_extension_and_mimetype_mapping("css", "text/css; charset=utf-8");
    server.set_file_extension_and_mimetype_mapping("html", "text/html; charset=utf-8");
    // This runs for each static file served. The policy lets pages load scripts and styles only
    // from this server.
    server.set_file_request_handler([](const httplib::Request&, httplib::Response& res) {
        res.set_header("X-Content-Type-Options", "nosniff");
        res.set_header("Content-Security-Policy", "default-src 'self'; style-src 'self'; script-src 'self'");
    });
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // Only a 404 with no body is filled in. A 404 from WebApi for an unknown room already
        // carries its own sentence and is left as it is.
        if (res.status == 404 && res.body.empty()) {
            const WebAnswer a = WebApi::Error(404, QStringLiteral("没有这个页面。"));
            res.set_content(a.body.constData(), size_t(a.body.size()), a.type.constData());
        }
    });
}

}  // namespace WebServer
