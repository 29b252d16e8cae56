// versentry-profile: writes (or shows) a checker profile for a product.
#include "Config.h"
#include "Profile.h"
#include "ormix_paths.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <openssl/rand.h>

#include <cstdio>

namespace {

const char* kUsage =
    "usage: versentry-profile [--config FILE] OUTPUT PRODUCT KEYPATH HOST FILEPATH DOWNLOADPAGE\n"
    "       versentry-profile [--config FILE] --show PROFILE\n"
    "       versentry-profile --new-key\n"
    "\n"
    "The profile key is the ProfileKey of FILE, or else of the versentry.conf that versentry\n"
    "itself would read. --new-key prints a fresh ProfileKey line for such a file.\n";

// Returns the exit code, so that main can leave with "return Fail(...)"; wrong usage gives 2
// instead.
int Fail(const QString& text)
{
    std::fprintf(stderr, "versentry-profile: %s\n", text.toLocal8Bit().constData());
    return 1;
}

void Print(const char* label, const QString& text)
{
    std::printf("%s%s\n", label, text.toUtf8().constData());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);

    // Compares the whole list, so --new-key works only as the sole argument. It is handled before
    // any configuration is read, as there may be no key yet.
    if (args == QStringList{QStringLiteral("--new-key")}) {
        unsigned char key[16];
        if (RAND_bytes(key, sizeof key) != 1)
            return Fail(QStringLiteral("no random numbers available"));
        // 16 bytes give 32 hexadecimal digits, the length ParseProfileKey asks for.
        std::printf("ProfileKey=%s\n", QByteArray(reinterpret_cast<const char*>(key), sizeof key).toHex().toUpper().constData());
        return 0;
    }

    QString configFile;
    // Recognised only in front. Cutting off both arguments lets --show or OUTPUT sit at index 0
    // from here on.
    if (args.size() >= 2 && args[0] == u"--config") {
        configFile = args[1];
        args = args.mid(2);
    }
    const bool show = !args.isEmpty() && args[0] == u"--show";
    if (show)
        args.removeFirst();
    // With the options gone, --show leaves one argument, the profile, and writing needs six:
    // OUTPUT and the five texts.
    if (args.size() != (show ? 1 : 6)) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    const CVersentryConfig config = configFile.isEmpty() ? LoadConfig(QString::fromStdString(
                                                             OrmixDataFolder(QCoreApplication::applicationDirPath().toStdString())))
                                                         : ReadConfigFile(configFile);
    // Reported ahead of the key, so that a mistyped FILE is not taken for one that lacks a
    // ProfileKey.
    if (!configFile.isEmpty() && !QFileInfo(configFile).isFile())
        return Fail(QStringLiteral("cannot read '%1'").arg(configFile));
    if (!config.profileKey)
        return Fail(QStringLiteral("no valid ProfileKey (32 hexadecimal digits) configured"));

    if (show) {
        const auto profile = LoadProfile(args[0], *config.profileKey);
        if (!profile)
            return Fail(QStringLiteral("cannot read the profile '%1' with this key").arg(args[0]));
        Print("product: ", profile->product);
        Print("key path: ", profile->keyPath);
        Print("host: ", profile->host);
        Print("file: ", profile->filePath);
        Print("download page: ", profile->downloadPage);
        return 0;
    }

    // Fills the members in their declaration order, which must stay that of the usage text.
    const CProfile profile{args[1], args[2], args[3], args[4], args[5]};
    // DecipherText refuses a text with control characters, so a profile written with one could not
    // be loaded again, even with the right key.
    for (const QString& text : {profile.product, profile.keyPath, profile.host, profile.filePath, profile.downloadPage}) {
        if (!IsProfileText(text))
            return Fail(QStringLiteral("texts cannot hold control characters"));
    }
    if (!SaveProfile(args[0], profile, *config.profileKey))
        return Fail(QStringLiteral("cannot write '%1'").arg(args[0]));
    return 0;
}
