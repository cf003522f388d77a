#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <string>

// The status bar's one owner-drawn panel.  Its text is built afresh at every
// paint from the open video's size and rate.
class StatusPanel : public QWidget {
public:
    explicit StatusPanel(std::function<std::string()> textSource, QWidget* parent = nullptr);

    // The text drawn at the last paint.
    const QString& text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<std::string()> textSource_;
    QString text_;
};
