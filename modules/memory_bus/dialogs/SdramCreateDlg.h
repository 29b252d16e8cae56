#pragma once
// The "Create Memory Configuration" dialog: datasheet timing per speed, with a preview of the
// derived register values.
#include "modules/memory_bus/SdramDatabase.h"

#include <string>
#include <vector>

class QWidget;

// Runs the dialog modally; false on Cancel (or without a display).
bool RunSdramCreateDialog(QWidget* parent, bool quorixB, SdramCreateRequest& request);
