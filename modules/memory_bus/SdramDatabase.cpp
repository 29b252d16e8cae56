#include "modules/memory_bus/SdramDatabase.h"

#include "core/TextUtil.h"
#include "core/UserInteraction.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <set>

using namespace ormix;

namespace {

// Cuts toward zero, so Trunc(x) + 1 is the whole number above a positive x, while Trunc(-0.5) is
// 0; the formulas below use both.
int Trunc(double v)
{
    return static_cast<int>(std::trunc(v));
}

bool InRange(int v, int hi)
{
    return v >= 0 && v <= hi;
}

} // namespace

// The first problem found ends the derivation with all registers zero. The default record (133
// MHz, CAS 3) as SDR with 4096 rows gives config1 0xD2322800, config2 0x8AD70000, control
// 0x505F0000 and mode 0x00CC.
SdramDerivation DeriveSdramRegisters(const SdramSpeedRecord& r, bool ddr, int rows, bool quorixB)
{
    SdramDerivation d;
    const double c = r.speed * 0.001; // clock periods per nanosecond
    const double cas = r.cas;
    if (ddr ? (cas != 2.0 && cas != 2.5) : (cas != 2.0 && cas != 3.0)) {
        d.message = ddr ? "CAS Latency must be 2 or 2.5 for DDR memories" : "CAS Latency must be 2 or 3 for SDR memories";
        d.field = "CAS Latency";
        return d;
    }
    const int bwt2rwp = Trunc(c * r.tWR + (ddr ? 5 : 8)) + 1;
    const int srd2rwp = Trunc(c * r.tHZ + cas + (ddr ? 5.5 : 10) - r.tDQSSmin - 1) + 1;
    const int swt2rwp = Trunc(c * r.tWR + (ddr ? 1 : 0)) + 1;
    const int readLatency = ddr ? (cas == 2.0 ? 6 : 7) : Trunc(cas);
    const int modeCas = ddr ? (cas == 2.0 ? 2 : 6) : Trunc(cas);
    const int writeLatency = ddr ? 3 : 0;
    const int burstRead = ddr ? 4 : 8;
    // Taking 1 off before the cut and adding it back keeps a short positive time at 1 clock: 0.5
    // clocks gives Trunc(-0.5) + 1 = 1, and 2.66 clocks gives 2.
    const int act2rw = Trunc(c * r.tRCD - 1) + 1;
    const int ref2act = Trunc(c * r.tRFC - 1) + 1;
    // One less than the whole 64-clock units available per row: 64 ms over 4096 rows at 133 MHz is
    // 2078.125 clocks, or 32.47 units, giving -1 + 32 = 31. Without rows the -1 fails the range
    // check under tREF.
    const int refInterval = rows > 0 ? -1 - Trunc(-(r.tREF / rows) * r.speed * 1000 / 64) : -1;

    // The limits match the widths of the bit fields packed below, such as 15 for four bits. They
    // must hold before packing, since a larger or negative value would spill into neighbouring
    // fields.
    const struct {
        bool ok;
        const char* message;
        const char* field;
    } checks[] = {
        {InRange(bwt2rwp, 15), "'bwt2rwp' parameter gets out of range, tWR is too high", "tWR"},
        {InRange(srd2rwp, 15), "'srd2rwp' parameter gets out of range, tHZ is perhaps too high (or tDQSSmin bad)", "tHZ"},
        {InRange(swt2rwp, quorixB ? 15 : 7), "'swt2rwp' parameter gets out of range, tWR is too high", "tWR"},
        {InRange(act2rw, 7), "'act2rw' parameter gets out of range, tRCD is too high", "tRCD"},
        {InRange(ref2act, 15), "'ref2act' parameter gets out of range, tRFC is too high", "tRFC"},
        {InRange(refInterval, 63), "'ref_interval' parameter gets out of range, tREF is too high for given number of rows",
         "tREF"},
    };
    for (const auto& k : checks) {
        if (!k.ok) {
            d.message = k.message;
            d.field = k.field;
            return d;
        }
    }
    auto u = [](int v) { return static_cast<uint32_t>(v); };
    d.regs.config1 = u(srd2rwp) << 28 | u(swt2rwp) << 24 | u(readLatency) << 20 | u(act2rw) << 16 | u(act2rw) << 12 |
                     u(ref2act) << 8 | u(writeLatency) << 4;
    d.regs.config2 = u(burstRead) << 28 | u(bwt2rwp) << 24 | u(srd2rwp) << 20 | 0x00070000u;
    // The interval fills bits 16 to 21, right below the constant's bit 22, hence its limit of 63.
    // DDR sets bit 29, and more than 4096 rows set bit 24.
    d.regs.control = 0x50400000u | u(refInterval) << 16 | (ddr ? 0x20000000u : 0) | (rows > 4096 ? 0x01000000u : 0);
    d.regs.mode = u(modeCas) << 6 | 0x000Cu;
    d.regs.modex = 0;
    d.ok = true;
    return d;
}

// ---- the file ----

std::vector<std::string> SdramDatabase::NumberedValues(const SettingsSection* s, const char* prefix)
{
    std::vector<std::string> out;
    if (!s)
        return out;
    int n = s->HasKey(StrFormat("%s0", prefix)) ? 0 : 1;
    for (;; ++n) {
        const std::string key = StrFormat("%s%d", prefix, n);
        if (!s->HasKey(key))
            break;
        out.push_back(s->GetValue(key));
    }
    return out;
}

int SdramDatabase::FreeNumber(const SettingsSection& s, const char* prefix, int from)
{
    int n = from;
    while (s.HasKey(StrFormat("%s%d", prefix, n)))
        ++n;
    return n;
}

namespace {

// A database file that is there but cannot be read (a folder, no permission) is said once per
// run, not at every reload of the lists; a missing one is normal for the user's copy.
bool LoadReporting(SettingsFile& file, const std::string& path)
{
    int err = 0;
    if (file.Load(path, &err))
        return true;
    static std::set<std::string> reported;
    if (err != ENOENT && reported.insert(path).second)
        ShowMessage(StrFormat("The memory database '%s' cannot be read (%s); it is ignored.", path.c_str(),
                              std::strerror(err)),
                    MsgIcon::Warning);
    return false;
}

} // namespace

bool SdramDatabase::Load(const std::string& shippedPath, const std::string& userPath)
{
    m_file.Clear();
    m_userPath = userPath;
    bool any = LoadReporting(m_file, shippedPath);
    SettingsFile user;
    if (!userPath.empty() && LoadReporting(user, userPath)) {
        MergeUserFile(user);
        any = true;
    }
    return any;
}

void SdramDatabase::MergeUserFile(const SettingsFile& user)
{
    for (const auto& s : user.Sections()) {
        if (s->Name() == kListSection)
            continue;
        SettingsSection* mine = m_file.FindSection(s->Name());
        if (!mine)
            mine = m_file.AddSection(s->Name());
        for (const auto& [key, value] : s->Values())
            mine->SetText(key, value);
    }
    const std::vector<std::string> known = Configurations();
    const std::set<std::string> have(known.begin(), known.end());
    SettingsSection* list = m_file.FindSection(kListSection);
    if (!list)
        list = m_file.AddSection(kListSection);
    // The free numbers only grow while names are added: one pass, not a search per name.
    int next = FreeNumber(*list, "mem");
    for (const std::string& name : NumberedValues(user.FindSection(kListSection), "mem")) {
        if (have.count(name))
            continue;
        list->SetText(StrFormat("mem%d", next), name);
        next = FreeNumber(*list, "mem", next + 1);
    }
}

bool SdramDatabase::Save()
{
    if (m_userPath.empty())
        return false;
    QDir().mkpath(QFileInfo(QString::fromStdString(m_userPath)).absolutePath());
    return m_file.SaveAs(m_userPath);
}

std::vector<std::string> SdramDatabase::Configurations() const
{
    return NumberedValues(m_file.FindSection(kListSection), "mem");
}

std::string SdramDatabase::PartName(const std::string& config) const
{
    const SettingsSection* s = m_file.FindSection(config);
    return s ? s->GetValue("part") : std::string();
}

// A name without a same_as value resolves to itself, and a target that has no section is still
// returned. For A to B to A, starting at A returns A.
std::string SdramDatabase::Resolve(const std::string& config) const
{
    std::string name = config;
    std::set<std::string> seen;
    // A chain that loops stops where it comes back.
    while (seen.insert(name).second) {
        const SettingsSection* s = m_file.FindSection(name);
        if (!s)
            break;
        const std::string next = s->GetValue("same_as");
        if (next.empty())
            break;
        name = next;
    }
    return name;
}

std::vector<std::string> SdramDatabase::Speeds(const std::string& config) const
{
    const std::string resolved = Resolve(config);
    std::vector<std::string> out;
    for (const std::string& speed : NumberedValues(m_file.FindSection(resolved), "speed"))
        if (m_file.FindSection(RegisterSectionName(resolved, speed)))
            out.push_back(speed);
    return out;
}

std::string SdramDatabase::RegisterSectionName(const std::string& config, const std::string& speed)
{
    return config + "@" + speed;
}

const SettingsSection* SdramDatabase::RegisterSection(const std::string& config, const std::string& speed) const
{
    return m_file.FindSection(RegisterSectionName(Resolve(config), speed));
}

SdramRegisters SdramDatabase::ReadRegisters(const SettingsSection& s, const SdramRegisters& fallback)
{
    SdramRegisters r;
    auto read = [&](const char* key, uint32_t def) {
        uint32_t v = 0;
        return ParseCInteger(Trim(s.GetValue(key)), v) ? v : def;
    };
    r.config1 = read("config1", fallback.config1);
    r.config2 = read("config2", fallback.config2);
    r.control = read("control", fallback.control);
    r.mode = read("mode", fallback.mode);
    r.modex = read("modex", fallback.modex);
    return r;
}

void SdramDatabase::WriteRegisters(SettingsSection& s, const SdramRegisters& r)
{
    s.SetValue("config1", "0x%08x", r.config1);
    s.SetValue("config2", "0x%08x", r.config2);
    s.SetValue("control", "0x%08x", r.control);
    s.SetValue("mode", "0x%04x", r.mode);
    s.SetValue("modex", "0x%04x", r.modex);
}

// Writing through an alias changes the configuration it resolves to, and so the others that share
// it. The speedN keys stay as they are, and Speeds lists only texts found there.
void SdramDatabase::StoreRegisters(const std::string& config, const std::string& speed, const SdramRegisters& regs)
{
    const std::string name = RegisterSectionName(Resolve(config), speed);
    SettingsSection* s = m_file.FindSection(name);
    if (!s)
        s = m_file.AddSection(name);
    if (s)
        WriteRegisters(*s, regs);
}

std::string SdramDatabase::NameProblem(const std::string& name, const std::string& what)
{
    if (name.empty())
        return "The " + what + " must not be empty.";
    if (IsSpace(name.front()) || IsSpace(name.back()))
        return "The " + what + " must not begin or end with a blank.";
    // The @ separates configuration and speed in register section names, so it cannot be part of a
    // name. The unsigned cast keeps bytes from 0x80 up, as in UTF-8 text, from counting as
    // negative control characters.
    for (char ch : name)
        if (ch == '@' || ch == '[' || ch == ']' || ch == '=' || ch == '"' || ch == '\n' || ch == '\r' ||
            static_cast<unsigned char>(ch) < 0x20)
            return "The " + what + " must not contain @, [, ], =, \" or a line break.";
    if (name == kListSection)
        return "The " + what + " \"" + name + "\" is reserved.";
    return {};
}

std::string SdramDatabase::AddConfiguration(const std::string& wanted, const std::string& part, bool ddr, int rows,
                                            const std::vector<SdramSpeedRecord>& records, bool quorixB,
                                            std::string& error)
{
    error = NameProblem(wanted, "configuration name");
    if (error.empty())
        error = NameProblem(part, "part name");
    if (!error.empty())
        return {};
    if (records.empty()) {
        error = "The configuration has no speed.";
        return {};
    }
    std::vector<SdramDerivation> derived;
    for (const SdramSpeedRecord& r : records) {
        derived.push_back(DeriveSdramRegisters(r, ddr, rows, quorixB));
        if (!derived.back().ok) {
            error = derived.back().message;
            return {};
        }
    }
    // Any section of that name counts as taken, listed or not. The suffix goes on the typed name:
    // with X and X_1 present the result is X_2.
    std::string name = wanted;
    for (int n = 1; m_file.FindSection(name); ++n)
        name = StrFormat("%s_%d", wanted.c_str(), n);
    SettingsSection* section = m_file.AddSection(name);
    SettingsSection* list = m_file.FindSection(kListSection);
    if (!list)
        list = m_file.AddSection(kListSection);
    // Never over an existing key: a list numbered from 0 or with a gap keeps its entries.
    list->SetText(StrFormat("mem%d", FreeNumber(*list, "mem")), name);
    section->SetText("part", part);
    for (size_t i = 0; i < records.size(); ++i) {
        // A speed of 133 gives the section "X@133 MHz" for configuration X. Records with equal
        // speeds share one section, where the last one's registers remain.
        const std::string speed = StrFormat("%d MHz", records[i].speed);
        section->SetText(StrFormat("speed%d", static_cast<int>(i + 1)), speed);
        SettingsSection* regs = m_file.FindSection(RegisterSectionName(name, speed));
        if (!regs)
            regs = m_file.AddSection(RegisterSectionName(name, speed));
        if (regs)
            WriteRegisters(*regs, derived[i].regs);
    }
    return name;
}
