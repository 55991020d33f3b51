#include "shell/german.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

// Qt's own buttons speak German: the details button of a message box.
TEST(German, QtDialogsAreTranslated) {
    ASSERT_TRUE(installGermanTranslations(*QCoreApplication::instance()));
    QMessageBox box;
    box.setText(QStringLiteral("Fehler"));
    box.setDetailedText(QStringLiteral("Ursache"));
    box.show();
    QStringList texts;
    for (const QPushButton* b : box.findChildren<QPushButton*>()) texts << b->text();
    EXPECT_FALSE(texts.join(' ').contains(QStringLiteral("Show Details"))) << texts.join(' ').toStdString();
    EXPECT_TRUE(texts.join(' ').contains(QStringLiteral("Details"))) << texts.join(' ').toStdString();
}
