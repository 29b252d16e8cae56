#pragma once
#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

// What one product's checker looks for, read from its profile file.
struct CProfile {
    QString product;
    QString keyPath;      // settings location, levels separated by '\' or '/'
    QString host;         // "name" or "name:port"
    QString filePath;     // path of the setup file on the server
    QString downloadPage; // address opened for the user
};

using CProfileKey = std::array<unsigned char, 16>;

// 32 hexadecimal digits.
std::optional<CProfileKey> ParseProfileKey(const QString& hex);

// AES-128 in ECB mode without padding; the length must be a multiple of 16.
std::optional<QByteArray> AesEcb(bool encrypt, const CProfileKey& key, const QByteArray& data);

// Profile texts hold no control characters: a reader takes them for the sign of another key.
bool IsProfileText(const QString& text);

// Archive form: format byte 1, then five counted, zero-padded, enciphered texts.
QByteArray EncodeProfile(const CProfile& profile, const CProfileKey& key);
std::optional<CProfile> DecodeProfile(const QByteArray& bytes, const CProfileKey& key);

std::optional<CProfile> LoadProfile(const QString& path, const CProfileKey& key);
bool SaveProfile(const QString& path, const CProfile& profile, const CProfileKey& key);

// The first "*.wcp" file of a folder, by name; empty when there is none.
QString FindDefaultProfile(const QString& folder);
