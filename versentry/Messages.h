#pragma once
#include <QString>

// The program's string table.
enum VsText : int {
    kProfileNotLoaded = 4000,
    kNavigateFailed = 4001,
    kNoNewerVersion = 4002,
    kRetrieveFailed = 4003,
    kSetupFileNotFound = 4004,
    kTransportError = 4005,
    kNoErrorMessage = 4006,
    kNoContentData = 4007,
    kNoNeedToRun = 4008,
    kSettingsNotSaved = 4009,
    kAuthFailed = 4011,
    kNewVersionAvailable = 4100,
    kPressDetectNow = 4101,
    kResolving = 4200, // 4200..4209: the HTTP client's progress, in event order
    kFirstTime = 5000,
};

QString VsString(int id);

// "Tarsil Versentry" with the product's name in place of "Tarsil".
QString DialogTitle(const QString& product);
