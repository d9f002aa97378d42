// The password prompt: what is typed comes back in capitals (Cyrillic too)
// and is shown as stars, Cancel gives nothing, and each prompt starts empty.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "modal.h"
#include "screens.h"
#include "ui/dialogs/password_form.h"

namespace pelinor::testing {
namespace {

// Types text into edit one key at a time, the way a keyboard sends it
// (QTest::keyClicks would pass only Latin-1 characters).
void Type(QLineEdit& edit, const QString& text) {
  for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QString(c), {});
}

class PasswordFormTest : public ::testing::Test {
 protected:
  QLineEdit& MaskEdit() { return *form_.findChild<QLineEdit*>("MaskEdit"); }

  TAskPasswordForm form_;
};

TEST_F(PasswordFormTest, TypedLettersBecomeCapitalsAsTheyAreTyped) {
  const struct {
    const char* typed;
    const char* password;
  } cases[] = {
      {"secret", "SECRET"},
      {"пароль", "ПАРОЛЬ"},
      {"ёжик Mix 42", "ЁЖИК MIX 42"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    QString shown, display;
    WhenModal(form_, [&] {
      Type(MaskEdit(), QString::fromUtf8(c.typed));
      shown = MaskEdit().text();
      display = MaskEdit().displayText();
      Click(form_, "OKBtn");
    });
    QString password;
    EXPECT_TRUE(form_.Execute(QString::fromUtf8("Введите пароль"), password));
    EXPECT_EQ(password.toStdString(), c.password);
    EXPECT_EQ(shown, password) << "already in capitals while typed";
    EXPECT_EQ(display, QString(password.size(), '*'));
  }
}

TEST_F(PasswordFormTest, PastedTextBecomesCapitalsAndTheCursorStaysAtItsEnd) {
  WhenModal(form_, [&] {
    MaskEdit().insert(QString::fromUtf8("straße"));
    EXPECT_EQ(MaskEdit().text().toStdString(), "STRASSE");
    EXPECT_EQ(MaskEdit().cursorPosition(), 7);
    Click(form_, "CancelBtn");
  });
  QString password;
  form_.Execute("", password);
}

TEST_F(PasswordFormTest, CancelReturnsFalseAndKeepsTheText) {
  QString password = "UNCHANGED";
  WhenModal(form_, [&] {
    Type(MaskEdit(), "abc");
    Click(form_, "CancelBtn");
  });
  EXPECT_FALSE(form_.Execute("", password));
  EXPECT_EQ(password, "UNCHANGED");
}

TEST_F(PasswordFormTest, EachPromptStartsEmptyWithItsCaption) {
  QString password;
  WhenModal(form_, [&] {
    Type(MaskEdit(), "first");
    Click(form_, "OKBtn");
  });
  ASSERT_TRUE(form_.Execute(QString::fromUtf8("Пароль базы"), password));
  EXPECT_TRUE(MaskEdit().text().isEmpty()) << "the password stayed in the window";

  QString title, field;
  WhenModal(form_, [&] {
    title = form_.windowTitle();
    field = MaskEdit().text();
    EXPECT_EQ(form_.focusWidget(), &MaskEdit());
    QTest::keyClick(&MaskEdit(), Qt::Key_Return);  // OK is the default button
  });
  EXPECT_TRUE(form_.Execute("", password));
  EXPECT_EQ(title.toStdString(), "Введите пароль");
  EXPECT_TRUE(field.isEmpty());
  EXPECT_TRUE(password.isEmpty());
}

// The password is kept in code page 1251: a character it cannot hold is
// named in the dialog, and neither OK nor Return takes the password until it
// is gone; it never comes back as "?".
TEST_F(PasswordFormTest, ACharacterOutsideTheCodePageIsToldAndNotTaken) {
  const struct {
    const char* typed;
    bool fits;
  } cases[] = {
      {"пароль 42", true}, {"Crème", false}, {"ключ👋", false}, {"你好", false}, {"Қазақ", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    bool told = false, ok_enabled = false;
    QString password = "UNCHANGED";
    WhenModal(form_, [&] {
      MaskEdit().insert(QString::fromUtf8(c.typed));
      told = form_.findChild<QWidget*>("OutsideCodePageLabel")->isVisible();
      ok_enabled = form_.findChild<QWidget*>("OKBtn")->isEnabled();
      QTest::keyClick(&MaskEdit(), Qt::Key_Return);
      if (form_.isVisible()) Click(form_, "CancelBtn");
    });
    EXPECT_EQ(form_.Execute("", password), c.fits);
    EXPECT_EQ(told, !c.fits);
    EXPECT_EQ(ok_enabled, c.fits);
    EXPECT_EQ(password == "UNCHANGED", !c.fits);
  }
  // Removing the character takes the rest.
  QString password;
  WhenModal(form_, [&] {
    MaskEdit().insert(QString::fromUtf8("ключ👋"));
    MaskEdit().backspace();
    EXPECT_FALSE(form_.findChild<QWidget*>("OutsideCodePageLabel")->isVisible());
    QTest::keyClick(&MaskEdit(), Qt::Key_Return);
  });
  EXPECT_TRUE(form_.Execute("", password));
  EXPECT_EQ(password.toStdString(), "КЛЮЧ");
}

TEST(Screens, AskPasswordForm) {
  TAskPasswordForm form;
  WhenModal(form, [&] {
    QTest::keyClicks(form.findChild<QLineEdit*>("MaskEdit"), "secret");
    SaveScreen(form, "ask_password");
    form.reject();
  });
  QString password;
  form.Execute(QString::fromUtf8("Введите пароль"), password);
}

}  // namespace
}  // namespace pelinor::testing
