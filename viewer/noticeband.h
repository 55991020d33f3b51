// A notice band: a pale yellow strip with a line or two of plain text, shown
// above a window's content to say something about what the window shows.
#pragma once

#include <QFrame>

class QLabel;

class NoticeBand : public QFrame {
    Q_OBJECT
  public:
    explicit NoticeBand(QWidget* parent = nullptr);

    // Shows the band with `text` (never read as markup).
    void showNotice(const QString& text);
    QString text() const;

  private:
    QLabel* label_;
};
