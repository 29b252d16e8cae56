/*
 * Turns a CProfile into its enciphered file form and back. Saving takes each text through UTF-8,
 * zero padding and AES, and puts its length in front; loading walks the same layout with a CReader
 * and gives up at the first short read. Both directions must keep the same order of the five
 * texts, since the bytes carry no field names. No checksum is stored either, so a wrong key shows
 * only in the deciphered characters.
 */
#include "Profile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <openssl/evp.h>

#include <memory>

namespace {

constexpr char kFormatVersion = 1;
constexpr qint64 kMaxProfileSize = 16 * 1024 * 1024; // far above any real profile; keeps a stray file from being read whole

// Counts below 65535 take two bytes, low byte first; larger ones take the marker FFFF and then
// four bytes. So 16 gives 10 00, and 70000 (hex 11170) gives FF FF 70 11 01 00.
void AppendCount(QByteArray& out, quint32 n)
{
    auto put16 = [&](quint16 v) {
        out.append(char(v & 0xFF));
        out.append(char(v >> 8));
    };
    if (n < 0xFFFF) {
        put16(quint16(n));
        return;
    }
    put16(0xFFFF);
    put16(quint16(n & 0xFFFF));
    put16(quint16(n >> 16));
}

// Keeps a reference, so the byte array must outlive the reader. A failed read may already have
// consumed part of a number, so callers give up rather than try again.
class CReader {
public:
    explicit CReader(const QByteArray& b) : m_b(b) {}

    bool Bytes(qsizetype n, QByteArray& out)
    {
        // Compares with what is left instead of adding n to m_pos, so a huge count from a damaged
        // file cannot overflow.
        if (n < 0 || m_b.size() - m_pos < n)
            return false;
        out = m_b.mid(m_pos, n);
        m_pos += n;
        return true;
    }
    bool U16(quint32& v)
    {
        QByteArray b;
        if (!Bytes(2, b))
            return false;
        v = quint8(b[0]) | quint32(quint8(b[1])) << 8;
        return true;
    }
    bool U32(quint32& v)
    {
        quint32 lo = 0, hi = 0;
        if (!U16(lo) || !U16(hi))
            return false;
        v = lo | hi << 16;
        return true;
    }
    bool Count(quint32& n)
    {
        if (!U16(n))
            return false;
        return n != 0xFFFF || U32(n);
    }

private:
    const QByteArray& m_b;
    qsizetype m_pos = 0;
};

QByteArray EncipherText(const QString& text, const CProfileKey& key)
{
    // An empty text becomes 16 zeros and "abc" gets 13 after it; a text of exactly 16 bytes gets a
    // whole block more, so there is a zero to end it in each case.
    QByteArray plain = text.toUtf8();
    plain.append(16 - plain.size() % 16, '\0'); // 1 to 16 zeros, as every writer of the format pads
    return AesEcb(true, key, plain).value_or(QByteArray());
}

// Profiles from older tools may hold 8-bit texts that are not UTF-8.
QString DecodeText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // A lone byte FC is not UTF-8 and becomes U+00FC. Latin-1 has a character for each byte value,
    // so this path cannot fail.
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

// The text ends at the first zero byte, whatever padding follows it; without one it fills the data.
std::optional<QString> DecipherText(const QByteArray& data, const CProfileKey& key)
{
    if (data.isEmpty())
        return QString();
    const auto plain = AesEcb(false, key, data);
    if (!plain)
        return std::nullopt;
    const qsizetype end = plain->indexOf('\0');
    const QString text = DecodeText(end < 0 ? *plain : plain->left(end));
    // A wrong key or a damaged file nearly always gives control characters.
    if (!IsProfileText(text))
        return std::nullopt;
    return text;
}

} // namespace

// An empty text passes; tabs and line breaks do not. Bytes 80 to 9F taken as Latin-1 land in the
// second range and are refused too.
bool IsProfileText(const QString& text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u < 0xA0))
            return false;
    }
    return true;
}

std::optional<CProfileKey> ParseProfileKey(const QString& hex)
{
    const QString t = hex.trimmed();
    if (t.size() != 32)
        return std::nullopt;
    auto nibble = [](QChar c) -> int {
        const char16_t u = c.unicode();
        if (u >= '0' && u <= '9')
            return u - '0';
        if (u >= 'a' && u <= 'f')
            return u - 'a' + 10;
        if (u >= 'A' && u <= 'F')
            return u - 'A' + 10;
        return -1;
    };
    CProfileKey key{};
    for (int i = 0; i < 16; ++i) {
        const int hi = nibble(t[i * 2]), lo = nibble(t[i * 2 + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        key[i] = static_cast<unsigned char>(hi << 4 | lo);
    }
    return key;
}

std::optional<QByteArray> AesEcb(bool encrypt, const CProfileKey& key, const QByteArray& data)
{
    if (data.size() % 16 != 0)
        return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, key.data(), nullptr, encrypt ? 1 : 0) != 1)
        return std::nullopt;
    // OpenSSL pads by default: it would add a block when enciphering and look for its own padding
    // when deciphering, which zero-padded texts lack. This has to be set before the first update.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    QByteArray out(data.size() + 16, '\0');
    int n = 0, tail = 0;
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(ctx.get(), o, &n, reinterpret_cast<const unsigned char*>(data.constData()), int(data.size())) != 1
        || EVP_CipherFinal_ex(ctx.get(), o + n, &tail) != 1)
        return std::nullopt;
    out.resize(n + tail);
    return out;
}

// Five texts of under 16 bytes each give 1 + 5 * (2 + 16) = 91 bytes.
QByteArray EncodeProfile(const CProfile& p, const CProfileKey& key)
{
    QByteArray out;
    out.append(kFormatVersion);
    for (const QString* text : {&p.product, &p.keyPath, &p.host, &p.filePath, &p.downloadPage}) {
        const QByteArray data = EncipherText(*text, key);
        AppendCount(out, quint32(data.size()));
        out.append(data);
    }
    return out;
}

std::optional<CProfile> DecodeProfile(const QByteArray& bytes, const CProfileKey& key)
{
    CReader in(bytes);
    QByteArray version;
    if (!in.Bytes(1, version) || version[0] != kFormatVersion)
        return std::nullopt;
    CProfile p;
    for (QString* text : {&p.product, &p.keyPath, &p.host, &p.filePath, &p.downloadPage}) {
        quint32 n = 0;
        QByteArray data;
        if (!in.Count(n) || !in.Bytes(qsizetype(n), data))
            return std::nullopt;
        const auto plain = DecipherText(data, key);
        if (!plain)
            return std::nullopt;
        *text = *plain;
    }
    return p;
}

std::optional<CProfile> LoadProfile(const QString& path, const CProfileKey& key)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxProfileSize)
        return std::nullopt;
    return DecodeProfile(f.readAll(), key);
}

bool SaveProfile(const QString& path, const CProfile& profile, const CProfileKey& key)
{
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves an existing profile as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = EncodeProfile(profile, key);
    return f.write(bytes) == bytes.size() && f.commit();
}

QString FindDefaultProfile(const QString& folder)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral("*.wcp")}, QDir::Files | QDir::Readable, QDir::Name);
    return names.isEmpty() ? QString() : dir.filePath(names.first());
}
