// The input check of a form's numeric and list settings before their values are taken.
#include "core/UserInteraction.h"
#include "forms/FormNodes.h"
#include "forms/Module.h"
#include "forms/ModuleSubDlg.h"
#include "forms/SetCtrl.h"

#include <cstdio>

// Walks the form in window order and checks each attached, enabled number or list control. Without
// a problems list, the first refusal ends the walk and gives false.
bool ValidateModelControls(FormModel& model, bool interactive, CModule* module, std::vector<std::string>* problems)
{
    // A refusal goes to the problems list if there is one, otherwise to stderr in a run that is
    // not interactive. An interactive run without a list gets no text from here.
    auto refuse = [&](const std::string& label, const char* what) {
        const std::string text = "\"" + label + "\" " + what;
        if (problems)
            problems->push_back(text);
        else if (!interactive && module)
            std::fprintf(stderr, "ormixcfg: %s: %s\n", module->DisplayName().c_str(), text.c_str());
    };
    bool ok = true;
    // A std::function, since the lambda has to call itself by name.
    std::function<bool(FormNode&)> walk = [&](FormNode& n) -> bool {
        // A hidden node takes its whole subtree out of the check. A disabled one skips only its
        // own control, and its children are still visited.
        if (!n.visible)
            return true;
        if (n.type == NodeType::SubDialog && n.sub)
            return n.sub->ValidateControls(interactive, problems);
        if (n.ctrl && n.enabled && n.ctrl->IsAttached()) {
            if (auto* v = dynamic_cast<CSetValue*>(n.ctrl)) {
                bool good = false;
                v->GetValue(&good, interactive);
                if (!good) {
                    if (interactive)
                        v->FocusForRetry();
                    refuse(v->Label(), "holds a value outside its range");
                    if (!problems)
                        return false;
                    // When collecting, the walk itself goes on and returns true, so the refusal is
                    // remembered here.
                    ok = false;
                }
            } else if (auto* m = dynamic_cast<CSetMode*>(n.ctrl)) {
                bool good = false;
                int sel = m->GetSelection(&good, interactive);
                // Two separate failures: the control rejects its input, or the input is accepted
                // but matches no item, which gives a negative selection.
                if (!good) {
                    refuse(m->Label(), "holds a value outside its range");
                } else if (sel < 0) {
                    if (interactive) {
                        ShowMessage("Selection is not valid", MsgIcon::Error);
                        m->FocusForRetry();
                    }
                    refuse(m->Label(), "holds a value none of its items has");
                }
                if (!good || sel < 0) {
                    if (!problems)
                        return false;
                    ok = false;
                }
            }
        }
        for (auto& c : n.children)
            if (!walk(*c) && !problems)
                return false;
        return true;
    };
    return walk(model.root) && ok;
}
