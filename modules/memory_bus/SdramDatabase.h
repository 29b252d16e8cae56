#pragma once
// The SDRAM memory database: configurations, their part names, speeds and register values in
// a settings file, and the register values derived from datasheet timing.
#include "core/SettingsFile.h"

#include <cstdint>
#include <string>
#include <vector>

// The five register values of one configuration at one speed.
struct SdramRegisters {
    uint32_t config1 = 0, config2 = 0, control = 0, mode = 0, modex = 0;
};

// Datasheet timing of one speed.
struct SdramSpeedRecord {
    int speed = 133;       // MHz
    double cas = 3.0;      // CAS latency in clocks
    double tHZ = 5.4;      // ns
    double tRCD = 20;      // ns
    double tREF = 64;      // ms
    double tRFC = 66;      // ns
    double tWR = 15;       // ns
    int tDQSSmin = 0;      // clock periods
};

struct SdramDerivation {
    bool ok = false;
    SdramRegisters regs;
    std::string message; // why it failed
    std::string field;   // the datasheet field to correct: "CAS Latency", "tWR", ...
};

// Register values from datasheet timing; swt2rwp has four bits on QuorixB, three on Quorix.
SdramDerivation DeriveSdramRegisters(const SdramSpeedRecord& r, bool ddr, int rows, bool quorixB);

class SdramDatabase {
public:
    static constexpr const char* kListSection = "MEMLIST";

    // Reads the shipped file and then the user's copy; the copy's sections replace the shipped
    // ones and its configurations join the list. False when neither could be read.
    bool Load(const std::string& shippedPath, const std::string& userPath);
    // Writes the whole database to the user's copy (through a temporary file).
    bool Save();
    const std::string& UserPath() const { return m_userPath; }

    std::vector<std::string> Configurations() const;
    std::string PartName(const std::string& config) const;
    // The configuration whose speeds and registers this one uses (the "same_as" chain).
    std::string Resolve(const std::string& config) const;
    // Speed texts that have a register section.
    std::vector<std::string> Speeds(const std::string& config) const;
    static std::string RegisterSectionName(const std::string& config, const std::string& speed);
    const SettingsSection* RegisterSection(const std::string& config, const std::string& speed) const;
    // The section's values, parsed as C integers; a value that does not parse takes the fallback's.
    static SdramRegisters ReadRegisters(const SettingsSection& s, const SdramRegisters& fallback);
    static void WriteRegisters(SettingsSection& s, const SdramRegisters& regs);
    void StoreRegisters(const std::string& config, const std::string& speed, const SdramRegisters& regs);

    // Why a typed configuration or part name cannot go into the file; empty when it can.
    static std::string NameProblem(const std::string& name, const std::string& what);

    // Adds a configuration with one register section per record; the name gets "_1", "_2"...
    // while it is taken. Returns the name used, or empty with the reason in error.
    std::string AddConfiguration(const std::string& name, const std::string& part, bool ddr, int rows,
                                 const std::vector<SdramSpeedRecord>& records, bool quorixB, std::string& error);

    SettingsFile& File() { return m_file; }

private:
    // Keys "<prefix>0", "<prefix>1", ... up to the first missing one (from 1 when 0 is missing).
    static std::vector<std::string> NumberedValues(const SettingsSection* s, const char* prefix);
    // The first number from `from` on whose key is not in use.
    static int FreeNumber(const SettingsSection& s, const char* prefix, int from = 1);
    void MergeUserFile(const SettingsFile& user);

    SettingsFile m_file;
    std::string m_userPath;
};

// What the "Create Memory Configuration" dialog asks for: a new configuration from datasheet
// timing per speed.
struct SdramCreateRequest {
    std::string name = "New Configuration";
    std::string part = "DEVICEID";
    bool ddr = false;
    int rows = 4096;
    std::vector<SdramSpeedRecord> records = std::vector<SdramSpeedRecord>(1); // one record of defaults
};
