// SDRAM register derivation, the memory database and the controller module.
#include "modules/memory_bus/CpmSDRAM.h"
#include "modules/memory_bus/dialogs/SdramCreateDlg.h"
#include "modules/memory_bus/SdramDatabase.h"
#include "modules/system/CpmIPBI.h"
#include "ProjectFixture.h"
#include "QtApp.h"
#include "RealClocks.h"
#include "RecordingUi.h"

#include <QDoubleSpinBox>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Sets the fields the tests vary and leaves the remaining timings at the defaults of
// SdramSpeedRecord, so the expected register values below depend on those defaults too.
SdramSpeedRecord Record(int speed, double cas, int dqss = 0)
{
    SdramSpeedRecord r;
    r.speed = speed;
    r.cas = cas;
    r.tDQSSmin = dqss;
    return r;
}

// Holds the awkward cases on purpose: mem4 follows a gap in the numbering, 66 MHz is listed
// without a register section, one config2 value is no number, and Board B borrows its speeds from
// Board A through same_as.
const char* const kIni =
    "[MEMLIST]\n"
    "mem1=Board A\n"
    "mem2=Board B\n"
    "mem4=Hidden\n"
    "\n"
    "[Board A]\n"
    "part=PART-A\n"
    "speed1=133 MHz\n"
    "speed2=100 MHz\n"
    "speed3=66 MHz\n"
    "[Board A@133 MHz]\n"
    "config1=0xd2322800\nconfig2=0x8ad70000\ncontrol=0x505f0000\nmode=0x00cc\nmodex=0x0000\n"
    "[Board A@100 MHz]\n"
    "config1=0xc2222600\nconfig2=bad\ncontrol=0x504b0000\nmode=0x008c\nmodex=0\n"
    "[Board B]\n"
    "part=PART-B\n"
    "same_as=Board A\n";

// The user database lives outside the project directory, so entries saved by one test would reach
// the next. The error code keeps a file that does not exist from throwing.
void ClearUserCopy()
{
    std::error_code ec;
    fs::remove(CpmSDRAM::UserDatabasePath(), ec);
}

} // namespace

TEST(SdramDerivation, FormulasOverPartsAndClocks)
{
    // The first row equals the Board A@133 MHz section of kIni. Its control word is 0x50400000
    // plus a refresh interval of 31 (0x1F) at bit 16, giving 0x505F0000. In the second row 8192
    // rows halve the interval to 15, and the DDR and row bits add 0x21000000, giving 0x714F0000.
    struct Case {
        SdramSpeedRecord rec;
        bool ddr;
        int rows;
        bool quorixB;
        SdramRegisters want;
    } cases[] = {
        {Record(133, 3.0), false, 4096, false, {0xD2322800, 0x8AD70000, 0x505F0000, 0x00CC, 0}},
        {Record(133, 2.5, 1), true, 8192, true, {0x73722830, 0x47770000, 0x714F0000, 0x018C, 0}},
        {Record(100, 2.0), false, 8192, false, {0xC2222600, 0x8AC70000, 0x514B0000, 0x008C, 0}},
        {Record(166, 2.0), true, 8192, false, {0x84633A30, 0x48870000, 0x71530000, 0x008C, 0}},
    };
    for (const Case& c : cases) {
        const SdramDerivation d = DeriveSdramRegisters(c.rec, c.ddr, c.rows, c.quorixB);
        ASSERT_TRUE(d.ok) << c.rec.speed << " " << d.message;
        EXPECT_EQ(d.regs.config1, c.want.config1) << std::hex << c.rec.speed;
        EXPECT_EQ(d.regs.config2, c.want.config2) << std::hex << c.rec.speed;
        EXPECT_EQ(d.regs.control, c.want.control) << std::hex << c.rec.speed;
        EXPECT_EQ(d.regs.mode, c.want.mode) << std::hex << c.rec.speed;
        EXPECT_EQ(d.regs.modex, 0u);
    }
}

namespace part71 {

// The register derivation, written out; double precision, trunc toward zero.
struct Result {
    // Stays false until every range check has passed, so a failed result carries a message and
    // untouched registers.
    bool ok = false;
    SdramRegisters regs;
    std::string message;
};

// A second, independent computation that the sweep compares with DeriveSdramRegisters. Keep the
// formulas, the order of the checks and the messages in step with it: the sweep compares texts as
// well as registers.
Result Derive(const SdramSpeedRecord& r, bool ddr, int rows, bool quorixB)
{
    Result out;
    // Speed is in MHz and the timings are in ns, so c is the number of clocks per ns and c * r.tWR
    // is a time in clocks.
    const double c = r.speed * 0.001, cas = r.cas;
    // Comparing doubles exactly works here because 2, 2.5 and 3 have exact binary forms.
    if (ddr ? (cas != 2 && cas != 2.5) : (cas != 2 && cas != 3)) {
        out.message = ddr ? "CAS Latency must be 2 or 2.5 for DDR memories" : "CAS Latency must be 2 or 3 for SDR memories";
        return out;
    }
    // Truncating and then adding 1 gives a count strictly above the computed time, so a result
    // that is already whole is raised by one as well.
    const long bwt2rwp = static_cast<long>(std::trunc(c * r.tWR + (ddr ? 5 : 8))) + 1;
    // For SDR at 133 MHz with CAS 3 the fixed part is 3 + 10 - 1 = 12. With a tHZ share below one
    // clock that truncates to 12 and ends as 13, the 0xD seen in config1 and config2.
    const long srd2rwp = static_cast<long>(std::trunc(c * r.tHZ + cas + (ddr ? 5.5 : 10) - r.tDQSSmin - 1)) + 1;
    const long swt2rwp = static_cast<long>(std::trunc(c * r.tWR + (ddr ? 1 : 0))) + 1;
    // DDR stores codes instead of clock counts: CAS 2 becomes 6 and 2.5 becomes 7 here, while the
    // mode register below uses 2 and 6. SDR uses the CAS number itself in both places.
    const long readLatency = ddr ? (cas == 2 ? 6 : 7) : static_cast<long>(std::trunc(cas));
    const long modeCas = ddr ? (cas == 2 ? 2 : 6) : static_cast<long>(std::trunc(cas));
    const long writeLatency = ddr ? 3 : 0, burstRead = ddr ? 4 : 8;
    // Taking 1 off before truncating and adding it afterwards gives the whole clocks, but at least
    // 1. A tRCD of 20 ns at 133 MHz is 2.66 clocks, so 1.66 truncates to 1 and the result is 2; a
    // time under one clock truncates to 0 and gives 1.
    const long act2rw = static_cast<long>(std::trunc(c * r.tRCD - 1)) + 1;
    const long ref2act = static_cast<long>(std::trunc(c * r.tRFC - 1)) + 1;
    // Counts refresh intervals in units of 64 clocks, less one. With 64 ms, 4096 rows and 133 MHz
    // the quotient is 32.47; the negated value truncates to -32, and -1 + 32 gives 31. A quotient
    // below 1 ends at -1 and is caught by the range check.
    const long refInterval = -1 - static_cast<long>(std::trunc(-(r.tREF / rows) * r.speed * 1000 / 64));
    // Each limit is the largest number its register field can hold. The order matters, since the
    // first value out of range decides the message. swt2rwp has four bits on QuorixB and three
    // elsewhere, hence 15 or 7.
    const struct {
        long v, max;
        const char* message;
    } checks[] = {
        {bwt2rwp, 15, "'bwt2rwp' parameter gets out of range, tWR is too high"},
        {srd2rwp, 15, "'srd2rwp' parameter gets out of range, tHZ is perhaps too high (or tDQSSmin bad)"},
        {swt2rwp, quorixB ? 15 : 7, "'swt2rwp' parameter gets out of range, tWR is too high"},
        {act2rw, 7, "'act2rw' parameter gets out of range, tRCD is too high"},
        {ref2act, 15, "'ref2act' parameter gets out of range, tRFC is too high"},
        {refInterval, 63, "'ref_interval' parameter gets out of range, tREF is too high for given number of rows"},
    };
    for (const auto& k : checks)
        if (k.v < 0 || k.v > k.max) {
            out.message = k.message;
            return out;
        }
    // Converting before the shift matters where long has 32 bits: a value of 8 or more moved up by
    // 28 would not fit a signed type.
    auto u = [](long v) { return static_cast<uint32_t>(v); };
    // act2rw goes into two neighbouring fields. For 133 MHz and CAS 3 the digits are D, 2, 3, 2,
    // 2, 8, 0, 0, which read 0xD2322800.
    out.regs.config1 = u(srd2rwp) << 28 | u(swt2rwp) << 24 | u(readLatency) << 20 | u(act2rw) << 16 | u(act2rw) << 12
        | u(ref2act) << 8 | u(writeLatency) << 4;
    out.regs.config2 = u(burstRead) << 28 | u(bwt2rwp) << 24 | u(srd2rwp) << 20 | 0x00070000u;
    // The interval occupies the six bits from 16 up, so the limit of 63 keeps it clear of the DDR
    // bit 0x20000000 and the row bit 0x01000000. Exactly 4096 rows leave the row bit clear.
    out.regs.control = 0x50400000u | u(refInterval) << 16 | (ddr ? 0x20000000u : 0u) | (rows > 4096 ? 0x01000000u : 0u);
    // The CAS code sits at bit 6 above a fixed 0x0C: SDR CAS 3 gives 0xC0 + 0x0C = 0xCC, and DDR
    // CAS 2.5 gives 0x180 + 0x0C = 0x18C.
    out.regs.mode = u(modeCas) << 6 | 0x000Cu;
    out.regs.modex = 0;
    out.ok = true;
    return out;
}

} // namespace part71

TEST(SdramDerivation, SpeedsAroundTheRealBusClocks)
{
    // The memories a board at each real crystal takes: rated at, just below and just above its
    // XL bus clock (100, 108, 133.33 and 266.67 MHz), and the usual grades.
    std::vector<int> speeds = {66, 100, 125, 143, 166, 200};
    for (long long hz : RealCrystalsHz()) {
        const float xlb = MakeRealClock(hz, false).xlb;
        // A bus of 133.33 MHz adds 133 and 134. A whole number adds the same speed twice, which
        // only repeats its cases.
        for (int s : {static_cast<int>(std::floor(xlb)), static_cast<int>(std::ceil(xlb))})
            speeds.push_back(s);
    }
    // Every speed runs through 24 combinations. CAS 2.5 with SDR and CAS 3 with DDR are included
    // although they cannot be derived, so the failure path is compared too.
    for (int speed : speeds)
        for (bool ddr : {false, true})
            for (double cas : {2.0, 2.5, 3.0})
                for (int rows : {4096, 8192})
                    for (bool b : {false, true}) {
                        SdramSpeedRecord r = Record(speed, cas, ddr ? 1 : 0);
                        const SdramDerivation d = DeriveSdramRegisters(r, ddr, rows, b);
                        const part71::Result want = part71::Derive(r, ddr, rows, b);
                        // Names the combination in each failure message below; without it a
                        // mismatch in the nested loops could not be traced to its inputs.
                        SCOPED_TRACE(::testing::Message() << speed << " MHz " << (ddr ? "DDR" : "SDR") << " CAS " << cas
                                                          << " rows " << rows << (b ? " QuorixB" : ""));
                        // A disagreement about success ends the whole test, because the register
                        // comparison after it would have nothing meaningful to compare.
                        ASSERT_EQ(d.ok, want.ok) << d.message << " / " << want.message;
                        if (!want.ok) {
                            EXPECT_EQ(d.message, want.message);
                            // A failed derivation is compared by its message alone.
                            continue;
                        }
                        EXPECT_EQ(d.regs.config1, want.regs.config1);
                        EXPECT_EQ(d.regs.config2, want.regs.config2);
                        EXPECT_EQ(d.regs.control, want.regs.control);
                        EXPECT_EQ(d.regs.mode, want.regs.mode);
                        EXPECT_EQ(d.regs.modex, want.regs.modex);
                    }
}

TEST(SdramDerivation, FailuresNameTheirField)
{
    // The tRFC of 40 ns keeps ref2act at about 12. With the default value ref2act would pass 15 at
    // 300 MHz and report first, hiding the refresh interval of 72 that this record is meant to
    // trip over.
    SdramSpeedRecord fast = Record(300, 3.0);
    fast.tRFC = 40;
    SdramSpeedRecord longWrite = Record(133, 2.5);
    // 0.133 * 60 = 7.98, and the DDR share of 1 makes 8.98, which truncates to 8 and ends as 9.
    // bwt2rwp reaches 13 from the same tWR and stays within its limit of 15, so swt2rwp is the one
    // to fail.
    longWrite.tWR = 60; // swt2rwp 9: four bits on QuorixB only
    // A null message marks a record that must derive; message and field are then not compared.
    struct Case {
        SdramSpeedRecord rec;
        bool ddr;
        bool quorixB;
        const char* message;
        const char* field;
    } cases[] = {
        {Record(133, 2.5), false, false, "CAS Latency must be 2 or 3 for SDR memories", "CAS Latency"},
        {Record(133, 3.0), true, false, "CAS Latency must be 2 or 2.5 for DDR memories", "CAS Latency"},
        {fast, false, false, "'ref_interval' parameter gets out of range, tREF is too high for given number of rows", "tREF"},
        {longWrite, true, false, "'swt2rwp' parameter gets out of range, tWR is too high", "tWR"},
        {longWrite, true, true, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const SdramDerivation d = DeriveSdramRegisters(c.rec, c.ddr, 4096, c.quorixB);
        EXPECT_EQ(d.ok, c.message == nullptr) << c.rec.speed;
        if (c.message) {
            EXPECT_EQ(d.message, c.message);
            EXPECT_EQ(d.field, c.field);
        }
    }
    // ref_interval 31 at 133 MHz, 64 ms, 4096 rows.
    EXPECT_EQ((DeriveSdramRegisters(Record(133, 3.0), false, 4096, false).regs.control >> 16) & 0x3F, 31u);
}

TEST(SdramCreateDialog, EveryRecordIsCheckedBeforeTheDialogCloses)
{
    // The dialog checks the current record on OK; a record the user left earlier must not slip
    // through either: the database would refuse the whole configuration once the dialog is gone.
    SdramCreateRequest req;
    req.records = {Record(133, 3.0), Record(100, 2.5), Record(166, 3.0)}; // SDR: CAS 2.5 cannot be derived
    SdramDerivation why;
    // Returns the index of the first record that fails, counted from 0, and puts its derivation
    // result into the optional last argument. When all derive it returns -1.
    EXPECT_EQ(FirstUnderivableRecord(req, false, &why), 1);
    EXPECT_EQ(why.message, "CAS Latency must be 2 or 3 for SDR memories");
    req.ddr = true; // DDR takes 2.5 but not 3
    // With DDR the CAS 2.5 of record 1 is fine, but record 0 has CAS 3 and is now the first to
    // fail.
    EXPECT_EQ(FirstUnderivableRecord(req, false, &why), 0);
    req.ddr = false;
    req.records[1].cas = 2.0;
    EXPECT_EQ(FirstUnderivableRecord(req, false), -1);

    TestApp();
    RecordingUi ui;
    SdramCreateRequest typed;
    typed.records = {Record(133, 3.0), Record(100, 2.5), Record(166, 3.0)};
    CSdramCreateDlg dlg(nullptr, false, typed);
    // Row 2 derives, so a check of the current record alone would let the dialog close with the
    // bad record 1 inside.
    dlg.SpeedList()->setCurrentRow(2);
    dlg.OnOk();
    // Rejected is also the result of a dialog that has not been closed yet, so this shows that OK
    // did not accept it.
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"CAS Latency must be 2 or 3 for SDR memories"});
    EXPECT_EQ(dlg.SpeedList()->currentRow(), 1) << "the failing record is selected";
    EXPECT_DOUBLE_EQ(dlg.CasBox()->value(), 2.5);
    EXPECT_EQ(typed.records.size(), 3u);
    EXPECT_DOUBLE_EQ(typed.records[1].cas, 2.5) << "nothing taken while the dialog stays open";
    // Corrected, every record derives and the dialog closes with them.
    ui.asked.clear();
    // The failed OK left row 1 selected, so this edit goes to the record that needs it.
    dlg.CasBox()->setValue(2.0);
    dlg.OnOk();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(ui.asked.empty()) << ui.Texts().front();
    ASSERT_EQ(typed.records.size(), 3u);
    EXPECT_DOUBLE_EQ(typed.records[1].cas, 2.0);
    EXPECT_EQ(FirstUnderivableRecord(typed, false), -1);
}

TEST(SdramDatabaseFile, ReadsListsSpeedsAndSameAs)
{
    TempDir dir("sdram");
    WriteFileBytes(dir / "sdram.ini", kIni);
    SdramDatabase db;
    // Loading succeeds although the user file does not exist.
    ASSERT_TRUE(db.Load((dir / "sdram.ini").string(), (dir / "user.ini").string()));
    EXPECT_EQ(db.Configurations(), (std::vector<std::string>{"Board A", "Board B"})); // mem4 after the gap is not read
    // 66 MHz has no register section.
    EXPECT_EQ(db.Speeds("Board A"), (std::vector<std::string>{"133 MHz", "100 MHz"}));
    EXPECT_EQ(db.Speeds("Board B"), db.Speeds("Board A"));
    EXPECT_EQ(db.PartName("Board B"), "PART-B");
    ASSERT_NE(db.RegisterSection("Board B", "133 MHz"), nullptr);
    // The numbers 1 to 5 are fallbacks, one per register, chosen so that each can be recognised in
    // the result. modex reads 0 and not 5, because a plain "0" in the file is a valid value.
    const SdramRegisters r = SdramDatabase::ReadRegisters(*db.RegisterSection("Board B", "100 MHz"), {1, 2, 3, 4, 5});
    EXPECT_EQ(r.config1, 0xC2222600u);
    EXPECT_EQ(r.config2, 2u); // does not parse: the fallback
    EXPECT_EQ(r.modex, 0u);

    // Numbered from 0 with a gap after 1.
    WriteFileBytes(dir / "zero.ini", "[MEMLIST]\nmem0=X\nmem1=Y\nmem3=Z\n");
    // Loading again into the same object replaces the earlier lists.
    ASSERT_TRUE(db.Load((dir / "zero.ini").string(), {}));
    EXPECT_EQ(db.Configurations(), (std::vector<std::string>{"X", "Y"}));

    // A loop of "same_as" ends.
    WriteFileBytes(dir / "loop.ini", "[MEMLIST]\nmem1=P\n[P]\nsame_as=Q\n[Q]\nsame_as=P\n");
    ASSERT_TRUE(db.Load((dir / "loop.ini").string(), {}));
    // P points to Q and Q back to P, and neither has speeds, so the search ends with an empty
    // list.
    EXPECT_TRUE(db.Speeds("P").empty());
}

TEST(SdramDatabaseFile, NewEntriesTakeAFreeKeyAndAFreeName)
{
    TempDir dir("sdram");
    // The section [New Configuration] is not in MEMLIST, yet its name counts as taken: a new entry
    // of that name would otherwise be mixed into the existing section. The first free suffix is
    // used.
    WriteFileBytes(dir / "zero.ini", "[MEMLIST]\nmem0=X\nmem1=Y\nmem3=Z\n[New Configuration]\npart=OLD\n");
    SdramDatabase db;
    ASSERT_TRUE(db.Load((dir / "zero.ini").string(), {}));
    std::string error;
    const SdramSpeedRecord rec = Record(133, 3.0);
    // The return value is the name really used, which can differ from the one asked for. The first
    // entry takes key mem2, closing the gap before mem3, and the second takes mem4.
    EXPECT_EQ(db.AddConfiguration("New Configuration", "DEV", false, 4096, {rec, Record(100, 2.0)}, false, error),
              "New Configuration_1");
    EXPECT_EQ(error, "");
    EXPECT_EQ(db.AddConfiguration("New Configuration", "DEV", false, 4096, {rec}, false, error), "New Configuration_2");
    // Keys 2 and 4 were free; mem3 stays and is now reachable.
    EXPECT_EQ(db.Configurations(),
              (std::vector<std::string>{"X", "Y", "New Configuration_1", "Z", "New Configuration_2"}));
    EXPECT_EQ(db.PartName("New Configuration"), "OLD");
    EXPECT_EQ(db.Speeds("New Configuration_1"), (std::vector<std::string>{"133 MHz", "100 MHz"}));
    // Values are stored as lower-case hex text, with eight digits for the wide registers and four
    // for the mode.
    EXPECT_EQ(db.RegisterSection("New Configuration_1", "133 MHz")->GetValue("config1"), "0xd2322800");
    EXPECT_EQ(db.RegisterSection("New Configuration_1", "133 MHz")->GetValue("mode"), "0x00cc");

    // Timing that does not derive adds nothing.
    EXPECT_EQ(db.AddConfiguration("Bad", "DEV", false, 4096, {Record(133, 2.5)}, false, error), "");
    EXPECT_EQ(error, "CAS Latency must be 2 or 3 for SDR memories");
    EXPECT_EQ(db.File().FindSection("Bad"), nullptr);
}

TEST(SdramDatabaseFile, RefusesNamesThatBreakTheFileOrTheHeader)
{
    // The names end up in section headers, in key lines and in the quoted SDRAM_MEMCFG string. "@"
    // separates configuration and speed there, brackets and "=" are file syntax, a quote would end
    // the string, and MEMLIST is the section that holds the list itself.
    for (const char* bad : {"a@b", "[x", "x]", "k=v", "say \"hi\"", "two\nlines", " lead", "trail ", "", "MEMLIST"}) {
        EXPECT_NE(SdramDatabase::NameProblem(bad, "configuration name"), "") << bad;
        SdramDatabase db;
        std::string error;
        EXPECT_EQ(db.AddConfiguration(bad, "DEV", false, 4096, {Record(133, 3.0)}, false, error), "") << bad;
        EXPECT_NE(error, "");
        // The same rules hold for the part name, here combined with a configuration name that is
        // fine.
        EXPECT_EQ(db.AddConfiguration("Fine", bad, false, 4096, {Record(133, 3.0)}, false, error), "") << bad;
    }
    EXPECT_EQ(SdramDatabase::NameProblem("Board 2x MT48 (rev. B), 64MB", "configuration name"), "");
}

TEST(SdramDatabaseFile, UserCopyComesAfterTheShippedFile)
{
    TempDir dir("sdram");
    const std::string shipped = (dir / "sdram.ini").string();
    // The user file is meant for a folder that does not exist yet, so Save has to create it.
    const std::string user = (dir / "data" / "sdram.ini").string();
    WriteFileBytes(shipped, kIni);
    SdramDatabase db;
    ASSERT_TRUE(db.Load(shipped, user));
    std::string error;
    ASSERT_EQ(db.AddConfiguration("Mine", "MYPART", true, 8192, {Record(133, 2.5)}, false, error), "Mine");
    // Changes the values in memory; the user file is written by Save.
    db.StoreRegisters("Board A", "133 MHz", {0x11111111, 0x22222222, 0x33333333, 0x4444, 0x5555});
    ASSERT_TRUE(db.Save());
    EXPECT_EQ(ReadFileBytes(shipped), kIni);

    // A newer shipped file gains a configuration; the user's entries and changes still win.
    std::string newer = kIni;
    // The number 11 is the length of "mem4=Hidden". In the newer file key 3 belongs to Board C,
    // while the user's copy gave the same key to Mine, so loading has to keep both entries.
    newer.replace(newer.find("mem4=Hidden"), 11, "mem3=Board C");
    newer += "[Board C]\npart=PART-C\n";
    WriteFileBytes(shipped, newer);
    SdramDatabase again;
    ASSERT_TRUE(again.Load(shipped, user));
    // The user's copy was written with keys 1 to 4, so "Hidden" behind the old gap is listed now.
    EXPECT_EQ(again.Configurations(), (std::vector<std::string>{"Board A", "Board B", "Board C", "Mine", "Hidden"}));
    EXPECT_EQ(again.PartName("Mine"), "MYPART");
    // The value stored by the user overrides the one for the same section in the shipped file.
    EXPECT_EQ(again.RegisterSection("Board A", "133 MHz")->GetValue("config1"), "0x11111111");

    // Without a writable place the save fails and says so.
    SdramDatabase none;
    // An empty user path leaves no place to write to. Reading still works, and Save returns false.
    none.Load(shipped, {});
    EXPECT_FALSE(none.Save());
}

namespace {

const char* const kCfg = "CDM CDM NONE -\nIPBI IPBI NONE -\nSDRAM SDRAM NONE -\n";

// The project directory exists only once the project does, so the file is written afterwards and
// the database loaded explicitly. The returned module belongs to the project and must not outlive
// it.
CpmSDRAM* SdramWithDatabase(TestProject& p)
{
    WriteFileBytes(p.Dir() / "sdram.ini", kIni);
    auto* s = p.Get<CpmSDRAM>("SDRAM");
    s->LoadDatabase();
    return s;
}

bool HasWarning(const TestProject& p, const std::string& text)
{
    const auto all = p.WarningTexts();
    return std::find(all.begin(), all.end(), text) != all.end();
}

} // namespace

TEST(Sdram, LoadingSelectsWithoutChangingRegisters)
{
    ClearUserCopy();
    // The register value differs from the database on purpose. If loading copied the values of
    // Board B@100 MHz, CONFIG1 would read 0xC2222600.
    TestProject p(kCfg, "#define SDRAM_MEMCFG \"Board B@100 MHz\"\n#define SDRAM_CONFIG1_INIT 0x12345678U\n");
    CpmSDRAM* s = SdramWithDatabase(p);
    EXPECT_EQ(s->SelectedConfiguration(), "Board B");
    EXPECT_EQ(s->SelectedSpeed(), "100 MHz");
    EXPECT_EQ(s->Reg(CpmSDRAM::CONFIG1).value, 0x12345678u);
    // The custom entry is appended after the names from the database, so its index moves with the
    // number of configurations.
    EXPECT_EQ(s->ConfigurationItems().back(), CpmSDRAM::kCustomName);

    // Choosing fills the registers from the first speed and names them in MEMCFG.
    s->ChooseConfiguration(0);
    EXPECT_EQ(s->Reg(CpmSDRAM::CONFIG1).value, 0xD2322800u);
    EXPECT_EQ(s->Reg(CpmSDRAM::CONTROL).value, 0x505F0000u);
    EXPECT_EQ(s->Reg(CpmSDRAM::MEMCFG).text, "Board A@133 MHz");
    // Picking a part selects the configuration that carries it.
    s->ChoosePart("PART-B");
    EXPECT_EQ(s->SelectedConfiguration(), "Board B");
    // The index counts the speeds offered, so 1 means 100 MHz; 66 MHz is not among them.
    s->ChooseSpeed(1);
    EXPECT_EQ(s->Reg(CpmSDRAM::CONFIG2).value, 0u); // "bad" in the file: reset value
    EXPECT_EQ(s->Reg(CpmSDRAM::MEMCFG).text, "Board B@100 MHz");

    std::string summary;
    s->WriteSummary(summary);
    EXPECT_NE(summary.find("Configuration: Board B, Memory Speed: 100 MHz"), std::string::npos) << summary;
    EXPECT_NE(summary.find("Part Name: PART-B"), std::string::npos) << summary;
}

TEST(Sdram, CustomConfigurationUnlocksTheSettings)
{
    ClearUserCopy();
    TestProject p(kCfg, "#define SDRAM_MEMCFG \"Board A@133 MHz\"\n");
    CpmSDRAM* s = SdramWithDatabase(p);
    s->UpdateControlStates();
    EXPECT_FALSE(s->ChangeDefinition());
    EXPECT_FALSE(s->IsControlEnabled(CpmSDRAM::IDC_REFRESH));
    EXPECT_FALSE(s->IsControlEnabled(CpmSDRAM::IDC_UPDATE));

    // Sets a bit that Board A does not have, so that the later check can tell kept values from
    // database values.
    s->Reg(CpmSDRAM::CONTROL).value |= 0x20000000u; // DDR
    // The last item is the custom entry. Choosing it keeps the registers and clears MEMCFG, which
    // then names no database entry.
    s->ChooseConfiguration(static_cast<int>(s->ConfigurationItems().size()) - 1);
    EXPECT_TRUE(s->CustomSelected());
    EXPECT_TRUE(s->Reg(CpmSDRAM::CONTROL).value & 0x20000000u); // the custom record is what the form held
    EXPECT_EQ(s->Reg(CpmSDRAM::MEMCFG).value, 0u);
    s->UpdateControlStates();
    EXPECT_TRUE(s->ChangeDefinition());
    // A custom configuration is editable by nature, so the box for changing the definition is on
    // and locked, and there is no database entry to update.
    EXPECT_FALSE(s->IsControlEnabled(CpmSDRAM::IDC_CHANGE_DEF));
    EXPECT_TRUE(s->IsControlEnabled(CpmSDRAM::IDC_REFRESH));
    EXPECT_TRUE(s->IsControlEnabled(CpmSDRAM::IDC_MODEX));
    EXPECT_FALSE(s->IsControlEnabled(CpmSDRAM::IDC_UPDATE));

    // Must exist before the call, since it records the message that would otherwise be shown to
    // the user.
    RecordingUi ui;
    EXPECT_FALSE(s->UpdateDatabaseFile());
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Custom configuration can not be saved"}));
}

TEST(Sdram, WarningsForBusClockMappingAndUnsavedEntries)
{
    ClearUserCopy();
    // The nonzero chip-select word maps the memory, so the first validation raises the clock
    // warning without the mapping one.
    TestProject p(kCfg, "#define SDRAM_MEMCFG \"Board A@100 MHz\"\n#define IPBI_SDRAM_CS0_CFG_INIT 0x00000019U\n");
    CpmSDRAM* s = SdramWithDatabase(p);
    p.doc.ValidateAll(true);
    const std::string busClock = "Memory bus clock is too fast for selected SDRAM mode";
    const std::string unmapped =
        "SDRAM is currently not mapped to the address space. Please configure at least one of SDRAM Chip Selects.";
    EXPECT_TRUE(HasWarning(p, busClock)); // 100 MHz memory on a 132 MHz bus
    EXPECT_FALSE(HasWarning(p, unmapped));

    // Board A starts with its 133 MHz speed, which is enough for the 132 MHz bus. Clearing the
    // chip select then swaps one warning for the other.
    s->ChooseConfiguration(0);
    p.Get<CpmIPBI>("IPBI")->Reg(CpmIPBI::SDRAM_CS0_CFG).value = 0;
    std::string error;
    // Creating also selects the new entry and opens it for changes. It exists in memory until the
    // database file is updated, which is what the third warning reports.
    ASSERT_TRUE(s->CreateConfiguration("Created", "DEV", false, 4096, {Record(133, 3.0)}, error)) << error;
    p.doc.ValidateAll(true);
    EXPECT_FALSE(HasWarning(p, busClock));
    EXPECT_TRUE(HasWarning(p, unmapped));
    EXPECT_TRUE(HasWarning(p, "SDRAM configuration file was modified and not saved"));
    EXPECT_EQ(s->SelectedConfiguration(), "Created");
    EXPECT_TRUE(s->ChangeDefinition());
    s->UpdateControlStates();
    EXPECT_TRUE(s->IsControlEnabled(CpmSDRAM::IDC_UPDATE));

    // Saving writes the user's copy only; the entry is back after a restart.
    RecordingUi ui;
    // Answers the question asked while saving.
    ui.answers = {MsgResult::Yes};
    // Differs from the derived value in its last digit, so finding it again later proves that the
    // registers on the form were saved and not the derived ones.
    s->Reg(CpmSDRAM::CONFIG1).value = 0xD2322801u;
    ASSERT_TRUE(s->UpdateDatabaseFile());
    EXPECT_EQ(ReadFileBytes(p.Dir() / "sdram.ini"), kIni);
    p.doc.ValidateAll(true);
    EXPECT_FALSE(HasWarning(p, "SDRAM configuration file was modified and not saved"));

    // A new project with a fresh shipped file stands in for the restart. Created can come only
    // from the user's copy.
    TestProject later(kCfg, "#define SDRAM_MEMCFG \"Created@133 MHz\"\n");
    CpmSDRAM* t = SdramWithDatabase(later);
    EXPECT_EQ(t->SelectedConfiguration(), "Created");
    // Loading selects the entry but leaves the registers alone, so the speed has to be chosen to
    // bring the saved values in.
    t->ChooseSpeed(0);
    EXPECT_EQ(t->Reg(CpmSDRAM::CONFIG1).value, 0xD2322801u);
    // Leaves no user copy with the Created entry behind for the tests that follow.
    ClearUserCopy();
}

TEST(Sdram, BusClockWarningAtTheRealClocks)
{
    // "lower than the XL bus clock (MHz)": a 133 MHz memory is too slow for the 133.33 MHz bus of
    // a 33.333333 MHz crystal, fast enough for 25 and 27 MHz ones.
    ClearUserCopy();
    const std::string busClock = "Memory bus clock is too fast for selected SDRAM mode";
    for (const RealClock& c : RealClocks())
        for (const char* speed : {"133 MHz", "100 MHz", "66 MHz"}) {
            TestProject p(kCfg, c.Header() + "#define SDRAM_MEMCFG \"Board A@" + speed + "\"\n"
                                             "#define IPBI_SDRAM_CS0_CFG_INIT 0x00000019U\n");
            SdramWithDatabase(p);
            p.doc.ValidateAll(true);
            // atoi stops at the space, so "133 MHz" gives 133. The comparison is strict: 100 MHz
            // memory on a 100 MHz bus raises nothing, while 133 on 133.33 does.
            EXPECT_EQ(HasWarning(p, busClock), static_cast<float>(std::atoi(speed)) < c.xlb) << c.Name() << " " << speed;
        }
}

TEST(SdramHeader, RoundTripKeepsRegistersAndTheChoice)
{
    auto a_count = [](TestProject& t) { return t.Get<CpmSDRAM>("SDRAM")->RegisterCount(); };
    ClearUserCopy();
    // CONTROL differs from the database value 0x505F0000 by the row bit. A load or save that took
    // the value from the database would change it and fail the check below.
    const std::string body = "#define SDRAM_MEMCFG \"Board A@133 MHz\"\n#define SDRAM_CONFIG1_INIT 0xD2322800U\n"
                             "#define SDRAM_CONFIG2_INIT 0x8AD70000U\n#define SDRAM_CONTROL_INIT 0x515F0000U\n"
                             "#define SDRAM_MODE_INIT 0x00CCU\n#define SDRAM_SDELAY 0x00000007U\n";
    for (const char* chip : {"Quorix", "QuorixB"}) {
        TestProject p(kCfg, body, chip);
        ASSERT_TRUE(p.Save());
        const std::string text = p.HeaderText();
        EXPECT_NE(text.find("#define SDRAM_MEMCFG                      \"Board A@133 MHz\""), std::string::npos);
        EXPECT_NE(text.find("#define SDRAM_CONTROL_INIT                0x515F0000U"), std::string::npos);
        // On Quorix the special delay is no register of the module: it stays a user definition.
        EXPECT_EQ(a_count(p), std::string(chip) == "QuorixB" ? 7 : 6);
        EXPECT_NE(text.find("SDRAM_SDELAY"), std::string::npos) << chip;

        TestProject again(kCfg, text.substr(text.find("\n", text.find("APPCFG_EXTCLK")) + 1), chip);
        auto* a = p.Get<CpmSDRAM>("SDRAM");
        auto* b = again.Get<CpmSDRAM>("SDRAM");
        // Compares the numbers only. The choice is kept as text, so MEMCFG gets its own check
        // after the loop.
        for (int i = 0; i < a->RegisterCount(); ++i) {
            EXPECT_EQ(b->Reg(i).value, a->Reg(i).value) << a->Reg(i).name;
        }
        EXPECT_EQ(b->Reg(CpmSDRAM::MEMCFG).text, "Board A@133 MHz");
    }
}

TEST(SdramForm, ListsFollowTheDatabase)
{
    TestApp();
    ClearUserCopy();
    TestProject p(kCfg, "#define SDRAM_MEMCFG \"Board A@133 MHz\"\n", "QuorixB");
    // The file has to be in place before the form is created: LoadDatabase is not called here, and
    // the lists are expected to be filled once the form exists.
    WriteFileBytes(p.Dir() / "sdram.ini", kIni);
    auto* s = p.Get<CpmSDRAM>("SDRAM");
    s->CreateForm(nullptr);
    EXPECT_EQ(s->SelectedConfiguration(), "Board A");
    EXPECT_TRUE(s->ValidateControls(false));
    // The control for the special delay is looked up on QuorixB, the chip that has this register.
    EXPECT_NE(s->FindControl(CpmSDRAM::IDC_SDELAY), nullptr);
    s->SelfTestControls();
    s->DestroyForm();
}
