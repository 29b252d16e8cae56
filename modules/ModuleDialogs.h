#pragma once
// The editor's tool windows of the modules (the ATA timing calculators, the PHY register
// dialog, "Create Memory Configuration"). The modules reach them through replaceable hooks,
// so their logic links no widgets; the editor installs the windows at start.
void InstallModuleDialogs();
