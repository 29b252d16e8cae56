#pragma once
// Projects around the CAN and I2C controllers: the clock module, both controllers of a kind and
// their overview pages, opened without windows.
#include "OrmixcfgRun.h"
#include "ProjectFixture.h"

#include <string>

inline const std::string kSerialCfg = "CDM CDM NONE -\n"
                                      "OSCAN OSCANMODS NONE -\n"
                                      "OSCAN1 OSCAN NONE - \"CAN1\"\n"
                                      "OSCAN2 OSCAN NONE - \"CAN2\"\n"
                                      "I2C I2CMODS NONE -\n"
                                      "I2C1 I2C NONE - \"I2C Bus 1\"\n"
                                      "I2C2 I2C NONE - \"I2C Bus 2\"\n";

