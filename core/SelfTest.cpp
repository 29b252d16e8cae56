#include "core/SelfTest.h"

#include "core/ModuleBase.h"
#include "core/ProjDocBase.h"
#include "core/SelfTestLog.h"
#include "core/TextUtil.h"

#include <set>

void RunSelfTest(CProjDocBase& doc)
{
    SelfTestLog& log = SelfTestLog::Instance();
    log.StartLog(doc.ProjectPath("", "ormix_selftest.log"), doc.GetProjectFolder());
    std::set<std::string> seen;
    for (CModuleBase* m : doc.Modules()) {
        // insert gives false for a kind already in the set.
        if (!seen.insert(m->Kind()).second)
            continue;
        doc.Host().ShowModule(m);
        std::string head = ormix::StrFormat("Module: %s (%s)", m->Kind().c_str(), m->Name().c_str());
        log.WriteLog(head, true);
        log.WriteLog(std::string(head.size(), '-'), true);
        m->SelfTestControls();
        log.WriteLog("\n", true);
    }
}
