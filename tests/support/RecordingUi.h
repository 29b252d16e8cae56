/*
 * Registers itself as the handler for user questions while it lives, so code under test gets its
 * answer at once instead of waiting for a person; a test fills the queues beforehand and reads the
 * recorded questions afterwards.
 */
#pragma once
// Records every message box and answers with queued answers (or the batch answer).
#include "core/UserInteraction.h"

#include <deque>
#include <string>
#include <vector>

class RecordingUi : public IUserInteraction {
public:
    struct Entry {
        std::string text;
        MsgButtons buttons;
        MsgIcon icon;
    };

    RecordingUi() { SetUserInteraction(this); }
    // Clears the handler rather than restoring an earlier one, so the lifetimes of two instances
    // must not overlap.
    ~RecordingUi() override { SetUserInteraction(nullptr); }

    MsgResult Ask(const std::string& text, MsgButtons buttons, MsgIcon icon, MsgResult) override
    {
        asked.push_back({text, buttons, icon});
        if (!answers.empty()) {
            MsgResult r = answers.front();
            answers.pop_front();
            return r;
        }
        return HeadlessInteraction::BatchAnswer(buttons);
    }

    int Choose(const ChoiceRequest& request) override
    {
        choices.push_back(request);
        // Unlike in Ask, an empty queue here counts as nothing chosen.
        if (choiceAnswers.empty())
            return -1;
        int r = choiceAnswers.front();
        choiceAnswers.pop_front();
        return r;
    }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> t;
        for (const auto& e : asked)
            t.push_back(e.text);
        return t;
    }

    std::vector<Entry> asked;
    std::deque<MsgResult> answers;
    std::vector<ChoiceRequest> choices;
    std::deque<int> choiceAnswers; // -1: nothing chosen
};
