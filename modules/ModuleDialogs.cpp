/*
 * Gives the ATA, Ethernet and SDRAM modules the functions that open their dialogs. The ATA and PHY
 * dialogs are created anew for each call and run modally.
 */
#include "modules/ModuleDialogs.h"

#include "modules/memory_bus/CpmSDRAM.h"
#include "modules/memory_bus/dialogs/SdramCreateDlg.h"
#include "modules/network_storage/CpmATA.h"
#include "modules/network_storage/CpmETH.h"
#include "modules/network_storage/dialogs/AtaTimingDlg.h"
#include "modules/network_storage/dialogs/PhyRegDlg.h"

void InstallModuleDialogs()
{
    CpmATA::SetCalculator([](QWidget* parent, ata::Family family, float ipbMHz, uint32_t holdStates) {
        CAtaTimingDlg dlg(family, ipbMHz, holdStates, parent);
        dlg.exec();
    });
    CpmETH::SetEntryDialog([](QWidget* parent, uint32_t& reg, uint32_t& value) {
        CPhyRegDlg dlg(reg, value, parent);
        // On cancel the caller's reg and value, passed by reference, stay as they were.
        if (dlg.exec() != QDialog::Accepted)
            return false;
        reg = dlg.Register();
        value = dlg.Value();
        return true;
    });
    CpmSDRAM::SetCreateDialog(RunSdramCreateDialog);
}
