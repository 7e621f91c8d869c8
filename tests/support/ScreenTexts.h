// The texts a dialog shows, as one list: every field, label, list row and list choice, and every
// box's mark. Two screens compare equal when the operator sees the same.
#pragma once

#include "Dialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

// What one widget shows: a field's or a label's text, a list's choice, a box's mark, each row of a
// list, a lamp's icon; nothing for any other widget.
inline std::vector<std::string> WidgetTexts(QWidget* w)
{
    std::vector<std::string> texts;
    if (QVariant icon = w->property("iconId"); icon.isValid())
        texts.push_back("icon " + std::to_string(icon.toInt()));
    if (auto* edit = qobject_cast<QLineEdit*>(w)) texts.push_back(edit->text().toStdString());
    if (auto* label = qobject_cast<QLabel*>(w)) texts.push_back(label->text().toStdString());
    if (auto* combo = qobject_cast<QComboBox*>(w))
        texts.push_back(combo->currentText().toStdString());
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        texts.push_back(button->isChecked() ? "checked" : "");
    if (auto* list = qobject_cast<QListWidget*>(w)) {
        for (int i = 0; i < list->count(); ++i)
            texts.push_back(list->item(i)->text().toStdString());
    }
    return texts;
}

inline std::vector<std::string> ScreenTexts(CDialog& dlg)
{
    std::vector<std::string> texts;
    for (QWidget* w : dlg.GetWidget()->findChildren<QWidget*>()) {
        std::vector<std::string> shown = WidgetTexts(w);
        texts.insert(texts.end(), shown.begin(), shown.end());
    }
    return texts;
}

// The same, one entry a widget (its texts joined by new lines), so that two screens of one dialog
// compare widget by widget however many rows their lists hold.
inline std::vector<std::string> ScreenByWidget(CDialog& dlg)
{
    std::vector<std::string> widgets;
    for (QWidget* w : dlg.GetWidget()->findChildren<QWidget*>()) {
        std::string joined;
        for (const std::string& text : WidgetTexts(w))
            joined += (joined.empty() ? "" : "\n") + text;
        widgets.push_back(joined);
    }
    return widgets;
}

// A rule that a spoilt reply shows what silence shows holds for a dialog that shows nothing at all;
// it says something only where good replies show something else than silence.
inline void ExpectGoodRepliesShowOtherThanSilence(const std::vector<std::string>& good,
                                                  const std::vector<std::string>& silent)
{
    EXPECT_NE(good, silent) << "good replies show what silence shows";
}
