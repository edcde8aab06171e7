#pragma once
// The web service's routes on an HTTP server of cpp-httplib: the pages
// (static files), the JSON interface and the calendar feeds.  GET only.

#include <string>

namespace httplib {
class Server;
}
class WebApi;

namespace WebServer {

// Mounts the routes of `api` and the static pages of `staticDir` on
// `server`.
void Mount(httplib::Server& server, WebApi& api, const std::string& staticDir);

}  // namespace WebServer
