#pragma once
// The visible way out of the windows that cover the screen: a "×" button, and Escape.

#include <QKeySequence>
#include <QShortcut>
#include <QString>
#include <QToolButton>
#include <QWidget>

namespace tavlo {

// A "×" button on `window` (objectName "closeButton", tooltip "閉じる"); `styleSheet` may be
// empty for the platform's own look. The caller places it and connects what closing means.
inline QToolButton *makeCloseButton(QWidget *window, const QString &styleSheet = QString()) {
    auto *button = new QToolButton(window);
    button->setObjectName(QStringLiteral("closeButton"));
    button->setText(QStringLiteral("×"));
    button->setToolTip(QStringLiteral("閉じる"));
    button->setCursor(Qt::ArrowCursor);
    if (!styleSheet.isEmpty())
        button->setStyleSheet(styleSheet);
    return button;
}

// Escape anywhere in `window` closes it.
inline void closeOnEscape(QWidget *window) {
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, window, &QWidget::close);
}

} // namespace tavlo
