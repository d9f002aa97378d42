/*
 * Shows the logic's messages as QMessageBox windows. MessageBox and PathMessageBox turn the 1251
 * text into a QString with "\n" breaks, and the path version also fills %1 with the file path.
 * Both go through ShowBox, which adds the buttons and maps the one clicked to a TMsgAnswer. The
 * password prompt and the backup progress are callbacks the program installs; without them,
 * AskPassword returns an empty string and WaitingForBackup does nothing.
 */
#include "ui/bridges/qt_user_dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "logic/logic_texts.h"
#include "ui/common/qt_text.h"

namespace pelinor {
namespace {

QMessageBox::Icon IconOf(TMsgIcon icon) {
  switch (icon) {
    case TMsgIcon::Information: return QMessageBox::Information;
    case TMsgIcon::Warning: return QMessageBox::Warning;
    case TMsgIcon::Error: return QMessageBox::Critical;
    case TMsgIcon::Question: return QMessageBox::Question;
  }
  // Reached only for a value outside the listed enumerators.
  return QMessageBox::NoIcon;
}

// The design's texts carry CR LF line breaks; a label wants "\n".
QString MessageText(const std::string& text) {
  QString shown = FromBase(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // CR LF is replaced first, so each CR LF becomes one break; a remaining "\n\r" pair also becomes
  // one: "a\n\rb" gives "a\nb".
  shown.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
  return shown;
}

}  // namespace

TMsgAnswer TQtUserDialogs::MessageBox(const std::string& title, const std::string& text,
                                      TMsgIcon icon, TMsgButtons buttons) {
  return ShowBox(FromBase(title), MessageText(text), icon, buttons);
}

TMsgAnswer TQtUserDialogs::PathMessageBox(const std::string& title, const std::string& text,
                                          const std::string& path, TMsgIcon icon, TMsgButtons buttons) {
  QString shown = MessageText(text);
  // The path is put in after the break conversion, so the path itself is not changed by it; each
  // %1 in the text is replaced.
  shown.replace(QStringLiteral("%1"), FromFilePath(path));
  return ShowBox(FromBase(title), shown, icon, buttons);
}

TMsgAnswer TQtUserDialogs::ShowBox(const QString& title, const QString& text, TMsgIcon icon,
                                   TMsgButtons buttons) {
  // The parent is the active window, or none when no window is active. The buttons are added by
  // hand so that their texts are Russian.
  QMessageBox box(IconOf(icon), title, text, QMessageBox::NoButton, QApplication::activeWindow());
  if (buttons == TMsgButtons::RetryCancel) {
    QPushButton* retry = box.addButton(QStringLiteral("Повтор"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
    box.setDefaultButton(retry);
    box.setEscapeButton(cancel);
    box.exec();
    // Escape presses Отмена, so anything but Повтор counts as Cancel.
    return box.clickedButton() == retry ? TMsgAnswer::Retry : TMsgAnswer::Cancel;
  }
  if (buttons == TMsgButtons::YesNo) {
    QPushButton* yes = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes ? TMsgAnswer::Yes : TMsgAnswer::No;
  }
  // Any other button set, Ok included, gets a single OK that both Enter and Escape press, so the
  // answer is always Ok.
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.exec();
  return TMsgAnswer::Ok;
}

std::string TQtUserDialogs::AskPassword() {
  std::string password;
  // A cancelled prompt clears whatever it wrote, so a cancel and a missing prompt both give an
  // empty password.
  if (FPasswordPrompt && !FPasswordPrompt(QString::fromUtf8("Введите пароль"), password)) password.clear();
  return password;
}

bool TQtUserDialogs::ConfirmCreate(const std::string&) {
  // The file name is not used in the question.
  return Show(*this, {"Открытие базы данных", "Файл базы данных не существует. Создать его ?"},
              TMsgIcon::Warning, TMsgButtons::YesNo) == TMsgAnswer::Yes;
}

void TQtUserDialogs::DamagedData(const std::string& text, const std::string& caption) {
  MessageBox(caption, text, TMsgIcon::Error, TMsgButtons::Ok);
}

}  // namespace pelinor
