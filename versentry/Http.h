#pragma once
#include "Date.h"

#include <QString>
#include <memory>
#include <optional>
#include <string>

// Progress of a request, in the order they normally come. Waiting is a tick while nothing
// else happens, so that a window can keep itself painted.
enum class HttpEvent { Resolving, Resolved, Connecting, Connected, Sending, Sent, Receiving, Received, Closing, Closed, Waiting };

class IHttpEvents {
public:
    virtual ~IHttpEvents() = default;
    virtual void OnHttpEvent(HttpEvent event) = 0;
};

struct CHttpOptions {
    long connectTimeoutSec = 20;
    long timeoutSec = 60;
};

enum class AuthTarget { Server, Proxy };

struct CHttpReply {
    bool transportOk = false;
    QString transportError;            // the client library's text when the transfer failed
    int status = 600;                  // 600 when no status could be read
    QString statusLine;                // "HTTP/1.1 404 Not Found"
    std::optional<qint64> contentLength;
    std::optional<CDate> lastModified; // UTC
    std::optional<QString> contentType;
};

// "http://host[:port]/path" from the profile's host text ("name", "name:port", "[v6]:port",
// optionally with an "http://" or "https://" prefix) and the file path; none when the host
// text is not a plain host name, so that a profile cannot smuggle other parts into the address.
std::optional<std::string> BuildRequestUrl(const QString& hostText, const QString& path);

// One client session for the program's life: proxies come from the environment (http_proxy,
// https_proxy, all_proxy, no_proxy), connections are kept between requests, and only the reply
// headers are read.
class CHttpSession {
public:
    explicit CHttpSession(const CHttpOptions& options);
    ~CHttpSession();
    CHttpSession(const CHttpSession&) = delete;
    CHttpSession& operator=(const CHttpSession&) = delete;

    bool IsValid() const;

    // A GET for the url that accepts anything, bypasses caches and stops once the headers are in.
    CHttpReply Get(const std::string& url, IHttpEvents* events);

    // From now on the user's ~/.netrc answers server challenges.
    void UseStoredCredentials();
    // Held by the client library only for this session; never written anywhere.
    void SetCredentials(AuthTarget target, const QString& user, const QString& password);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
