/*
 * Turns a profile's host text and path into a checked URL, then fetches that URL's reply headers
 * through libcurl. Get clears the state kept in Impl and runs one blocking transfer, during which
 * libcurl calls the static callbacks with the Impl pointer. These report progress to the caller's
 * event sink and fill the reply from the header lines, and the body callback ends the transfer on
 * purpose. Get then sorts the outcome into an HTTP status or a transport error. Credentials set
 * between two calls stay on the same handle and serve the next Get.
 */
#include "Http.h"

#include "ormix_version.h"

#include <curl/curl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <mutex>

namespace {

// ASCII only, so a name with other letters is refused instead of converted. Characters such as
// '@', '/', '?' and '#' are left out because they would end the host part of a URL or put a user
// name before it.
bool IsHostChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.'
        || c == u'_';
}

bool IsV6Char(QChar c)
{
    return (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F') || (c >= u'0' && c <= u'9') || c == u':' || c == u'.';
}

// Percent-encodes the UTF-8 bytes of the path and puts a slash in front where there is none, so an
// empty path becomes "/". A percent sign is kept, which leaves existing escapes alone: "a b%20c"
// gives "/a%20b%20c". A '#' becomes %23, since it would otherwise start a fragment.
std::string EncodePath(const QString& path)
{
    static const char* kept = "-._~!$&'()*+,;=:@/?%";
    QByteArray bytes = path.toUtf8();
    if (!bytes.startsWith('/'))
        bytes.prepend('/');
    std::string out;
    for (char ch : bytes) {
        const unsigned char c = static_cast<unsigned char>(ch);
        // strchr also finds the terminating zero of the list, so a zero byte has to be ruled out
        // first.
        if (std::isalnum(c) || (c < 0x80 && c != 0 && std::strchr(kept, c)))
            out += char(c);
        else {
            static const char* hex = "0123456789ABCDEF";
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

struct CGlobalInit {
    CGlobalInit() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

} // namespace

std::optional<std::string> BuildRequestUrl(const QString& hostText, const QString& path)
{
    QString h = hostText.trimmed();
    QString scheme = QStringLiteral("http");
    for (const char* s : {"http://", "https://"}) {
        if (h.startsWith(QLatin1String(s), Qt::CaseInsensitive)) {
            scheme = QLatin1String(s).chopped(3);
            h = h.mid(int(std::strlen(s)));
            break;
        }
    }
    if (h.endsWith(u'/'))
        h.chop(1);

    QString name, port;
    if (h.startsWith(u'[')) {
        const qsizetype close = h.indexOf(u']');
        if (close < 0)
            return std::nullopt;
        name = h.left(close + 1);
        for (QChar c : QStringView(name).mid(1, name.size() - 2)) {
            if (!IsV6Char(c))
                return std::nullopt;
        }
        const QString rest = h.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(u':'))
                return std::nullopt;
            port = rest.mid(1);
        }
    } else {
        // The first colon splits, so an IPv6 address without brackets is refused: "fe80::1" leaves
        // the port ":1", which is no number.
        const qsizetype colon = h.indexOf(u':');
        name = colon < 0 ? h : h.left(colon);
        if (colon >= 0)
            port = h.mid(colon + 1);
        for (QChar c : name) {
            if (!IsHostChar(c))
                return std::nullopt;
        }
    }
    if (name.isEmpty() || name == u"[]")
        return std::nullopt;
    // "name:" has an empty port but still enters here, where the conversion fails and the text is
    // refused.
    if (!port.isEmpty() || h.endsWith(u':')) {
        bool ok = false;
        const int n = port.toInt(&ok);
        // toInt accepts a leading plus sign, so that is refused separately.
        if (!ok || n < 1 || n > 65535 || port.startsWith(u'+'))
            return std::nullopt;
        port = QString::number(n);
    }
    std::string url = scheme.toStdString() + "://" + name.toStdString();
    if (!port.isEmpty())
        url += ":" + port.toStdString();
    return url + EncodePath(path);
}

// State shared by Get and the libcurl callbacks. The handle stores this object's address, so it
// must not move while the handle lives; the session holds it through a unique_ptr for its whole
// life.
struct CHttpSession::Impl {
    CURL* curl = nullptr;
    curl_slist* headers = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    IHttpEvents* events = nullptr;
    bool connecting = false;
    bool bodyReached = false;
    bool inHeaders = false; // a status line came and its header block has not ended yet
    int lineStatus = 0;     // the code of that status line
    CHttpReply reply;

    void Emit(HttpEvent e)
    {
        if (events)
            events->OnHttpEvent(e);
    }

    static int OnResolverStart(void*, void*, void* self)
    {
        static_cast<Impl*>(self)->Emit(HttpEvent::Resolving);
        return 0;
    }

    // Called for each connection attempt, which can be several when a host has more than one
    // address. The connecting flag keeps Resolved and Connecting from being reported again for the
    // later ones.
    static curl_socket_t OnOpenSocket(void* self, curlsocktype purpose, curl_sockaddr* address)
    {
        auto* d = static_cast<Impl*>(self);
        if (purpose == CURLSOCKTYPE_IPCXN && !d->connecting) {
            d->connecting = true;
            d->Emit(HttpEvent::Resolved);
            d->Emit(HttpEvent::Connecting);
        }
        const int fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
        return fd < 0 ? CURL_SOCKET_BAD : fd;
    }

    // Runs when the connection is ready and the request is about to go out. A reused connection
    // opens no socket, so connecting is still false and Connected is not reported.
    static int OnPrereq(void* self, char*, char*, int, int)
    {
        auto* d = static_cast<Impl*>(self);
        if (d->connecting) {
            d->connecting = false;
            d->Emit(HttpEvent::Connected);
        }
        d->Emit(HttpEvent::Sending);
        return CURL_PREREQFUNC_OK;
    }

    // Only the kind of each piece is looked at: the request headers can carry credentials.
    static int OnDebug(CURL*, curl_infotype type, char*, size_t, void* self)
    {
        if (type == CURLINFO_HEADER_OUT)
            static_cast<Impl*>(self)->Emit(HttpEvent::Sent);
        return 0;
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* self)
    {
        auto* d = static_cast<Impl*>(self);
        const size_t n = size * count;
        QString line = QString::fromLatin1(data, qsizetype(n)).trimmed();
        if (line.startsWith(QLatin1String("HTTP/"), Qt::CaseInsensitive)) {
            // A new response (after a redirect or a challenge): only the last one counts.
            d->reply.statusLine = line;
            d->reply.contentLength.reset();
            d->reply.lastModified.reset();
            d->reply.contentType.reset();
            d->inHeaders = true;
            // The second word of the status line: "HTTP/1.1 404 Not Found" gives 404, and a word
            // that is no number gives 0.
            d->lineStatus = line.section(u' ', 1, 1).toInt();
            d->Emit(HttpEvent::Receiving);
        } else if (line.isEmpty()) {
            d->inHeaders = false;
            d->Emit(HttpEvent::Received);
        } else {
            const qsizetype colon = line.indexOf(u':');
            if (colon > 0) {
                const QString name = line.left(colon).trimmed().toLower();
                const QString value = line.mid(colon + 1).trimmed();
                if (name == u"content-length") {
                    bool ok = false;
                    const qint64 v = value.toLongLong(&ok);
                    if (ok && v >= 0)
                        d->reply.contentLength = v;
                } else if (name == u"last-modified") {
                    // curl_getdate gives -1 for a date it cannot read and otherwise seconds, hence
                    // the factor to milliseconds.
                    const time_t t = curl_getdate(value.toLatin1().constData(), nullptr);
                    if (t != -1)
                        d->reply.lastModified = DateFromUnixMs(std::int64_t(t) * 1000);
                } else if (name == u"content-type") {
                    d->reply.contentType = value;
                }
            }
        }
        // Any other count would make the client abort the transfer.
        return n;
    }

    // The body is never wanted: stop at its first byte.
    static size_t OnBody(char*, size_t size, size_t count, void* self)
    {
        // Returning 0 makes the transfer end with CURLE_WRITE_ERROR; this flag lets Get tell that
        // deliberate stop from a real failure.
        static_cast<Impl*>(self)->bodyReached = true;
        (void)size;
        (void)count;
        return 0;
    }

    static int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        static_cast<Impl*>(self)->Emit(HttpEvent::Waiting);
        return 0;
    }

    // Replaces libcurl's own close, so the descriptor has to be closed here.
    static int OnCloseSocket(void* self, curl_socket_t fd)
    {
        auto* d = static_cast<Impl*>(self);
        d->Emit(HttpEvent::Closing);
        const int rc = ::close(fd);
        d->Emit(HttpEvent::Closed);
        return rc;
    }
};

CHttpSession::CHttpSession(const CHttpOptions& options) : m_impl(std::make_unique<Impl>())
{
    static std::once_flag once;
    std::call_once(once, [] { static CGlobalInit init; });

    Impl* d = m_impl.get();
    d->curl = curl_easy_init();
    if (!d->curl)
        return;
    CURL* c = d->curl;
    // libcurl keeps a pointer to this list and does not copy it, so the list lives until the
    // destructor.
    d->headers = curl_slist_append(d->headers, "Accept: */*");
    d->headers = curl_slist_append(d->headers, "Cache-Control: no-cache");
    d->headers = curl_slist_append(d->headers, "Pragma: no-cache");
    d->headers = curl_slist_append(d->headers, "Connection: keep-alive");
    static const std::string agent = std::string("Versentry/") + ORMIX_VERSION_TEXT;

    curl_easy_setopt(c, CURLOPT_HTTPHEADER, d->headers);
    curl_easy_setopt(c, CURLOPT_USERAGENT, agent.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSec);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, options.timeoutSec);
    curl_easy_setopt(c, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
    curl_easy_setopt(c, CURLOPT_PROXYAUTH, CURLAUTH_ANY);
    curl_easy_setopt(c, CURLOPT_NETRC, long(CURL_NETRC_IGNORED));
    // Keeps a proxy's reply to CONNECT away from OnHeader, which would take it for the server's
    // status line.
    curl_easy_setopt(c, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, d->errorText);

    curl_easy_setopt(c, CURLOPT_RESOLVER_START_FUNCTION, &Impl::OnResolverStart);
    curl_easy_setopt(c, CURLOPT_RESOLVER_START_DATA, d);
    curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, &Impl::OnOpenSocket);
    curl_easy_setopt(c, CURLOPT_OPENSOCKETDATA, d);
    curl_easy_setopt(c, CURLOPT_PREREQFUNCTION, &Impl::OnPrereq);
    curl_easy_setopt(c, CURLOPT_PREREQDATA, d);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, d);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, d);
    // The progress callback is called only with this switch at 0.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Impl::OnProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, d);
    curl_easy_setopt(c, CURLOPT_CLOSESOCKETFUNCTION, &Impl::OnCloseSocket);
    curl_easy_setopt(c, CURLOPT_CLOSESOCKETDATA, d);
    // The debug hook is how the "request sent" moment is seen; it is given nothing to print.
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, &Impl::OnDebug);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, d);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
}

CHttpSession::~CHttpSession()
{
    // Cleanup closes kept connections and so calls OnCloseSocket, which still reads this object;
    // with events cleared it reports to nobody. The header list is freed after the handle that
    // points to it.
    m_impl->events = nullptr;
    if (m_impl->curl)
        curl_easy_cleanup(m_impl->curl);
    curl_slist_free_all(m_impl->headers);
}

bool CHttpSession::IsValid() const
{
    return m_impl->curl != nullptr;
}

// Runs one request and returns a copy of the reply. The reply and the flags belong to the session,
// so calls must not overlap, and an event handler must not start another Get.
CHttpReply CHttpSession::Get(const std::string& url, IHttpEvents* events)
{
    Impl* d = m_impl.get();
    d->reply = CHttpReply{};
    if (!d->curl) {
        d->reply.transportError = QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT));
        return d->reply;
    }
    d->events = events;
    d->connecting = false;
    d->bodyReached = false;
    d->inHeaders = false;
    d->lineStatus = 0;
    d->errorText[0] = '\0';
    curl_easy_setopt(d->curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(d->curl, CURLOPT_HTTPGET, 1L);
    const CURLcode rc = curl_easy_perform(d->curl);
    // The handle may close a connection later, when the caller's sink may no longer exist.
    d->events = nullptr;

    long status = 0, connectStatus = 0;
    curl_easy_getinfo(d->curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(d->curl, CURLINFO_HTTP_CONNECTCODE, &connectStatus);
    // A stop by OnBody counts as success: a 200 reply with a page ends in CURLE_WRITE_ERROR, yet
    // bodyReached is true and the status becomes 200.
    if (rc == CURLE_OK || (rc == CURLE_WRITE_ERROR && d->bodyReached)) {
        d->reply.transportOk = true;
        d->reply.status = status > 0 ? int(status) : 600;
    } else if (rc == CURLE_WEIRD_SERVER_REPLY && d->inHeaders && d->lineStatus >= 100 && d->lineStatus <= 999) {
        // The client gives up on a header it cannot take (a negative or unreadable length) after
        // the status line: the server did answer, only without readable content data.
        d->reply.transportOk = true;
        d->reply.status = d->lineStatus;
        d->reply.contentLength.reset();
    } else if (connectStatus == 407) {
        // A proxy tunnel refused for want of credentials is an answer, not a transport failure.
        d->reply.transportOk = true;
        d->reply.status = 407;
    } else {
        d->reply.transportError = QString::fromUtf8(d->errorText[0] ? d->errorText : curl_easy_strerror(rc));
    }
    return d->reply;
}

// Stays on for later requests. With the optional setting, a missing file or host entry does not
// stop a request.
void CHttpSession::UseStoredCredentials()
{
    if (m_impl->curl)
        curl_easy_setopt(m_impl->curl, CURLOPT_NETRC, long(CURL_NETRC_OPTIONAL));
}

// Takes effect with the next Get and replaces what was set for that target. Name and password go
// in separate options, so a colon in the name is not read as a separator.
void CHttpSession::SetCredentials(AuthTarget target, const QString& user, const QString& password)
{
    if (!m_impl->curl)
        return;
    QByteArray u = user.toUtf8(), p = password.toUtf8();
    const bool proxy = target == AuthTarget::Proxy;
    curl_easy_setopt(m_impl->curl, proxy ? CURLOPT_PROXYUSERNAME : CURLOPT_USERNAME, u.constData());
    curl_easy_setopt(m_impl->curl, proxy ? CURLOPT_PROXYPASSWORD : CURLOPT_PASSWORD, p.constData());
    p.fill('\0');
}
