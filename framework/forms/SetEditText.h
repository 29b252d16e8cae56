#pragma once
// An editable list whose text is the setting: no register field stands behind it. Derived
// controls say where the text is kept (the document, the control itself).
#include "forms/SetCtrl.h"

#include <string>
#include <vector>

class CSetEditText : public CSetCtrl {
public:
    void SetChoices(std::vector<std::string> items) { m_items = std::move(items); }
    const std::vector<std::string>& Choices() const { return m_items; }

    // The field's text, or the kept text while there is no window.
    std::string Text() const;

    void UpdateFromRegister() override;
    void UpdateRegister() override;
    // Chooses every item in turn, then puts the text back.
    void SelfTest() override;
    std::string GetDescription(bool withValue, int style) const override;
    Kind RuntimeKind() const override { return Kind::Mode; }
    void AttachView(IControlView* view) override;

protected:
    void OnViewEdited(ViewEvent event) override;
    // The text as kept, shown when the widget is refreshed.
    virtual std::string StoredText() const = 0;
    // The user changed the field's text.
    virtual void StoreText(const std::string& text) = 0;
    // Sets the widget's text without it counting as typed.
    void ShowInWidget(const std::string& text);

private:
    std::vector<std::string> m_items;
};
