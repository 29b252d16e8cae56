// The profile format, and the profile tool that writes it.
#include "Profile.h"
#include "TempDir.h"
#include "VsTestUtil.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

const QString kTool = QStringLiteral(ORMIX_BIN_DIR "/versentry-profile");

// Tests copy this profile and change only the field they are about. The --show test expects the
// product name literally, so the two must change together.
CProfile Sample()
{
    return CProfile{QStringLiteral("Ormix Quorix"), QStringLiteral("Software\\Tarsil\\Ormix Quorix"),
                    QStringLiteral("updates.example:8080"), QStringLiteral("/setup/ormix-setup.exe"),
                    QStringLiteral("https://updates.example/ormix/download.html")};
}

// The byte counts of the five texts, read straight from the archive bytes.
std::vector<quint32> Counts(const QByteArray& b)
{
    std::vector<quint32> out;
    qsizetype pos = 1;
    // Counts are stored low byte first: hex 20 00 is 32. The cast to quint8 comes before the
    // widening because char may be signed, and F0 would otherwise turn into a huge number.
    auto u16 = [&](qsizetype at) { return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8; };
    while (pos + 2 <= b.size()) {
        quint32 n = u16(pos);
        pos += 2;
        // FFFF is no count but a mark that a 32-bit count follows, low half first: FF FF 00 00 01
        // 00 stands for 65536.
        if (n == 0xFFFF) {
            n = u16(pos) | u16(pos + 2) << 16;
            pos += 4;
        }
        out.push_back(n);
        // A count that leads past the end merely stops the loop, so callers assert that there are
        // five entries before they index the result.
        pos += n;
    }
    return out;
}

// A profile whose five texts all decipher to these bytes (a whole number of blocks), as any
// other tool could have written it.
QByteArray RawProfile(const QByteArray& plain)
{
    QByteArray bytes(1, 1);
    for (int i = 0; i < 5; ++i) {
        const QByteArray data = *AesEcb(true, TestKey(), plain);
        // Only the low count byte is filled in, which is right for ciphertexts below 256 bytes;
        // the callers pass 16 or 32.
        bytes.append(char(data.size()));
        bytes.append('\0');
        bytes.append(data);
    }
    return bytes;
}

struct CToolRun {
    int exitCode;
    QString out;
    QString err;
};

CToolRun RunTool(const QStringList& args)
{
    QProcess p;
    p.start(kTool, args);
    // Fails after 30 seconds or when the tool did not start. It is an EXPECT because ASSERT macros
    // cannot be used in a function that returns a value.
    EXPECT_TRUE(p.waitForFinished(30000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

TEST(VsProfile, CipherIsAes128Ecb)
{
    // The FIPS-197 example block, so that profiles made by any other AES tool read the same.
    const CProfileKey key = *ParseProfileKey(QStringLiteral("000102030405060708090a0b0c0d0e0f"));
    const QByteArray plain = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    // Two equal blocks must give the same 16 cipher bytes twice, which shows that blocks are not
    // chained and that no padding block is added.
    const auto cipher = AesEcb(true, key, plain + plain);
    ASSERT_TRUE(cipher);
    EXPECT_EQ(cipher->toHex(), "69c4e0d86a7b0430d8cdb78070b4c55a69c4e0d86a7b0430d8cdb78070b4c55a");
    EXPECT_EQ(AesEcb(false, key, *cipher), plain + plain);
    EXPECT_FALSE(AesEcb(true, key, QByteArray(15, 'x')));
}

TEST(VsProfile, RoundTripAndPadding)
{
    CProfile p = Sample();
    p.product = QStringLiteral("Ormix \u00c9dition \u65e5\u672c"); // not only ASCII
    p.host = QStringLiteral("sixteen-chars.ex");                  // exactly 16 bytes
    p.filePath = QString();
    const QByteArray bytes = EncodeProfile(p, TestKey());
    EXPECT_EQ(bytes[0], 1);
    const std::vector<quint32> counts = Counts(bytes);
    ASSERT_EQ(counts.size(), 5u);
    // At least one zero is added, so the size is (21 / 16 + 1) * 16 = 32. The 21 bytes are 6 for
    // the first word and its space, 9 for the second with its two-byte letter, and 3 for each of
    // the last two characters.
    EXPECT_EQ(counts[0], 32u); // 21 bytes of UTF-8
    EXPECT_EQ(counts[2], 32u) << "16 bytes of text get a whole block of zeros";
    EXPECT_EQ(counts[3], 16u) << "an empty text is one block";
    const auto back = DecodeProfile(bytes, TestKey());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->product, p.product);
    EXPECT_EQ(back->keyPath, p.keyPath);
    EXPECT_EQ(back->host, p.host);
    EXPECT_EQ(back->filePath, QString());
    EXPECT_EQ(back->downloadPage, p.downloadPage);
}

TEST(VsProfile, LongTextsUseTheEscapedCount)
{
    // The count is (length / 16 + 1) * 16. A length of 65519 gives 65520, the largest multiple of
    // 16 below the FFFF mark; one more character gives 65536, which needs the escape.
    struct Case {
        int length;
        quint32 count;
        bool escaped;
    } cases[] = {{65519, 65520, false}, {65520, 65536, true}, {70000, 70016, true}};
    for (const auto& c : cases) {
        CProfile p = Sample();
        p.downloadPage = QString(c.length, u'a');
        const QByteArray bytes = EncodeProfile(p, TestKey());
        const std::vector<quint32> counts = Counts(bytes);
        ASSERT_EQ(counts.size(), 5u);
        EXPECT_EQ(counts[4], c.count);
        // The page is the last text, so its count field is found backwards from the end: the
        // ciphertext plus 2 bytes, or plus 6 with the mark and the 32-bit count. An unescaped
        // 65520 is stored as F0 FF, so both bytes must be looked at.
        const qsizetype at = bytes.size() - qsizetype(c.count) - (c.escaped ? 6 : 2);
        EXPECT_EQ(quint8(bytes[at]) == 0xFF && quint8(bytes[at + 1]) == 0xFF, c.escaped) << c.length;
        const auto back = DecodeProfile(bytes, TestKey());
        ASSERT_TRUE(back) << c.length;
        EXPECT_EQ(back->downloadPage.size(), c.length);
    }
}

TEST(VsProfile, DamagedOrForeignProfilesAreRefused)
{
    const QByteArray good = EncodeProfile(Sample(), TestKey());
    EXPECT_FALSE(DecodeProfile(good, *ParseProfileKey(QStringLiteral("8F3A1C5E92B04D7766E1A0C3B2F49D16"))));
    // Without a padding rule the text checks alone must still tell other keys.
    for (int i = 1; i < 512; ++i) {
        // Positions and values derive from i, so a failure repeats: i = 1 flips one bit of byte 1,
        // and i = 256, whose low byte is zero, changes only byte 3.
        CProfileKey other = TestKey();
        other[i % 16] ^= static_cast<unsigned char>(i);
        other[(i * 7 + 3) % 16] ^= static_cast<unsigned char>(i >> 1);
        if (other != TestKey()) {
            EXPECT_FALSE(DecodeProfile(good, other)) << "key variant " << i;
        }
    }
    // This includes the empty input and cuts exactly between two texts, so a profile with fewer
    // than five whole texts is refused.
    for (qsizetype n = 0; n < good.size(); ++n)
        EXPECT_FALSE(DecodeProfile(good.left(n), TestKey())) << "cut at " << n;
    QByteArray version = good;
    version[0] = 2;
    EXPECT_FALSE(DecodeProfile(version, TestKey()));
    QByteArray flipped = good;
    // AES deciphers the block as a unit, so one flipped bit garbles all 16 bytes: the final 11
    // characters of the 43-character page address as well as the 5 zeros behind them.
    flipped[good.size() - 1] = char(flipped[good.size() - 1] ^ 0x01); // damages the last block's padding
    EXPECT_FALSE(DecodeProfile(flipped, TestKey()));
    QByteArray odd = good;
    odd[1] = 17; // a count that is no whole number of blocks
    EXPECT_FALSE(DecodeProfile(odd, TestKey()));
}

TEST(VsProfile, TextEndsAtItsFirstZeroWhateverFollows)
{
    auto bytes = [](const char* text, qsizetype size) { return QByteArray(text, size); };
    // Only bytes before the first zero are checked. Control characters there refuse the whole
    // profile, while after the zero they are ignored. The last row has no zero in its first block,
    // so the reader goes on into the second and meets them.
    const struct Case {
        const char* what;
        QByteArray plain;
        const char* text; // nullptr: refused
    } cases[] = {
        {"zeros", bytes("Ormix\0\0\0\0\0\0\0\0\0\0\0", 16), "Ormix"},
        {"one zero, then other bytes", bytes("Ormix\0\x0b\x0b\x0b\x0b\x0b\x0b\x0b\x0b\x0b\x0b", 16), "Ormix"},
        {"one zero, then spaces", bytes("Ormix\0          ", 16), "Ormix"},
        {"more than a block of zeros", QByteArray("Ormix") + QByteArray(27, '\0'), "Ormix"},
        {"a zero, then a block of anything", bytes("Ormix\0\0\0\0\0\0\0\0\0\0\0", 16) + QByteArray(16, '\x9c'), "Ormix"},
        {"no zero at all", bytes("sixteen-chars.ex", 16), "sixteen-chars.ex"},
        {"no zero in two blocks", bytes("thirty-two-characters-long-text.", 32), "thirty-two-characters-long-text."},
        {"empty, then anything", bytes("\0\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f", 16), ""},
        {"a control character", bytes("Orm\x01x\0\0\0\0\0\0\0\0\0\0\0", 16), nullptr},
        {"a line break", bytes("Ormix\nQuorix\0\0\0", 16), nullptr},
        {"8-bit control bytes", bytes("Orm\x85\x9a\0\0\0\0\0\0\0\0\0\0\0", 16), nullptr},
        {"control bytes after a full block", bytes("sixteen-chars.ex\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10", 32), nullptr},
    };
    for (const auto& c : cases) {
        const auto p = DecodeProfile(RawProfile(c.plain), TestKey());
        ASSERT_EQ(p.has_value(), c.text != nullptr) << c.what;
        if (p) {
            EXPECT_EQ(p->product, QString::fromLatin1(c.text)) << c.what;
            EXPECT_EQ(p->downloadPage, QString::fromLatin1(c.text)) << c.what;
        }
    }
}

TEST(VsProfile, EightBitTextsOfOlderToolsAreRead)
{
    // E9 followed by a space is not valid UTF-8, so the text can only be read as 8-bit characters.
    // It is 12 bytes long and gets 4 zeros to fill the block.
    QByteArray text("Caf\xe9 Edition", 12);
    text.append(16 - text.size() % 16, '\0');
    const auto p = DecodeProfile(RawProfile(text), TestKey());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->product, QStringLiteral("Caf\u00e9 Edition"));
}

TEST(VsProfile, DefaultProfileIsTheFirstWcpFileByName)
{
    TempDir dir("prog");
    EXPECT_TRUE(FindDefaultProfile(Qs(dir)).isEmpty());
    WriteFileBytes(dir / "versentry", "");
    // The files are empty, so only names can decide. The later name is written first to rule out
    // creation order, and the .wcpx file would sort first if the extension were matched loosely.
    WriteFileBytes(dir / "zeta.wcp", "");
    WriteFileBytes(dir / "beta.wcp", "");
    WriteFileBytes(dir / "alpha.wcpx", "");
    EXPECT_EQ(FindDefaultProfile(Qs(dir)), Qs(dir) + "/beta.wcp");
}

TEST(VsProfileTool, WritesProfilesThatTheCheckerReads)
{
    TempDir dir("tool");
    WriteFileBytes(dir / "key.conf", "ProfileKey=" + TestKeyHex().toStdString() + "\n");
    const QString conf = Qs(dir) + "/key.conf";
    const QString out = Qs(dir) + "/p.wcp";
    const CProfile s = Sample();
    // 24 + 70000 characters give a count of 70032, so the tool has to write the escaped form too.
    const QString longPage = QStringLiteral("https://updates.example/") + QString(70000, u'x');
    CToolRun r = RunTool({"--config", conf, out, s.product, s.keyPath, "exactly16chars!!", s.filePath, longPage});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    const QByteArray bytes = QByteArray::fromStdString(ReadFileBytes(dir / "p.wcp"));
    const std::vector<quint32> counts = Counts(bytes);
    ASSERT_EQ(counts.size(), 5u);
    EXPECT_EQ(counts[2], 32u);
    EXPECT_EQ(counts[4], quint32((longPage.size() / 16 + 1) * 16));
    const auto p = LoadProfile(out, TestKey());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->product, s.product);
    EXPECT_EQ(p->keyPath, s.keyPath);
    EXPECT_EQ(p->host, u"exactly16chars!!");
    EXPECT_EQ(p->filePath, s.filePath);
    EXPECT_EQ(p->downloadPage, longPage);

    r = RunTool({"--config", conf, "--show", out});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains("product: Ormix Quorix\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("host: exactly16chars!!\n"));

    // A text the checker would take for the sign of another key is never written.
    r = RunTool({"--config", conf, Qs(dir) + "/bad.wcp", "Ormix\nQuorix", s.keyPath, s.host, s.filePath, s.downloadPage});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(QFile::exists(Qs(dir) + "/bad.wcp"));
}

TEST(VsProfileTool, RefusesWithoutAUsableKey)
{
    TempDir dir("tool");
    const QString out = Qs(dir) + "/p.wcp";
    WriteFileBytes(dir / "bad.conf", "ProfileKey=1234\n");
    CToolRun r = RunTool({"--config", Qs(dir) + "/bad.conf", out, "a", "b", "c", "d", "e"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("ProfileKey"));
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_EQ(RunTool({"--config", Qs(dir) + "/missing.conf", out, "a", "b", "c", "d", "e"}).exitCode, 1);
    // Exit code 2 stands for wrong usage, here three arguments in place of six; the failures above
    // give 1.
    EXPECT_EQ(RunTool({out, "too", "few"}).exitCode, 2);

    // A profile made with one key does not read with another.
    WriteFileBytes(dir / "key.conf", "ProfileKey=" + TestKeyHex().toStdString() + "\n");
    // Saved through the library, not the tool, so that its key can differ from the one in the
    // configuration file.
    ASSERT_TRUE(SaveProfile(out, Sample(), *ParseProfileKey(QStringLiteral("00000000000000000000000000000001"))));
    r = RunTool({"--config", Qs(dir) + "/key.conf", "--show", out});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty());
}

TEST(VsProfileTool, NewKeysAreRandomAndUsable)
{
    const CToolRun a = RunTool({"--new-key"});
    const CToolRun b = RunTool({"--new-key"});
    ASSERT_EQ(a.exitCode, 0);
    ASSERT_TRUE(a.out.startsWith("ProfileKey="));
    EXPECT_TRUE(ParseProfileKey(a.out.mid(11).trimmed()));
    EXPECT_NE(a.out, b.out);
}
