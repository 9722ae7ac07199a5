// Qt's own texts follow the interface language: in Chinese the standard buttons and the
// folder dialog speak Chinese, in English they stay as Qt has them.

#include <QDialogButtonBox>
#include <QPushButton>
#include <QtTest>

#include "gui/app/QtTranslations.h"

namespace orvane {

class QtTranslationsTest : public QObject {
  Q_OBJECT

 private slots:
  void chineseWindowsGetQtsChineseTexts() {
    QVERIFY(InstallQtTranslations(*QCoreApplication::instance(), Language::English));
    QDialogButtonBox english(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(english.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));

    QVERIFY2(InstallQtTranslations(*QCoreApplication::instance(), Language::Chinese),
             "qtbase_zh_CN.qm not found: scripts/setup.sh installs qt6-translations-l10n");
    QDialogButtonBox chinese(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(chinese.button(QDialogButtonBox::Ok)->text(), QString::fromUtf8("确定"));
    QCOMPARE(chinese.button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8("取消"));
    // The folder dialog's own texts.
    QVERIFY(QCoreApplication::translate("QFileDialog", "Directory:") != QStringLiteral("Directory:"));
  }
};

}  // namespace orvane

QTEST_MAIN(orvane::QtTranslationsTest)
#include "QtTranslationsTest.moc"
