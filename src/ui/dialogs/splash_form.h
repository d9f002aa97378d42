// "Заставка": the picture shown at start with the base that will be opened.
// StartBtn, Enter or 30 seconds of waiting open that base; "Выбрать ..."
// asks for another one.
#pragma once

#include <QDialog>
#include <QImage>
#include <QString>

class QPainter;
class QPushButton;
class QTimer;

namespace pelinor {

class TSplashForm : public QDialog {
  Q_OBJECT

 public:
  // The size of the window in device-independent pixels, whatever the
  // picture's size (the picture is drawn to fill it).
  static constexpr int kWidth = 480;
  static constexpr int kHeight = 320;
  static constexpr int kTimeoutMs = 30000;

  explicit TSplashForm(QWidget* parent = nullptr);

  // The base the window proposes: names it on StartBtn.
  void SetBasePath(const QString& path);

  // Shows the window modally; true when it ended with OK (StartBtn, Enter or
  // the timer), false for "Выбрать ..." (or Escape).
  bool ShowSplash();

  // How long the window waits before it opens the base by itself.
  void SetTimerInterval(int milliseconds);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPushButton* AddFlatButton(const char* name, const QString& caption);
  void PaintWithoutPicture(QPainter& painter);

  QPushButton* FStartBtn;
  QPushButton* FChooseBtn;
  QPushButton* FOKBtn;
  QTimer* FSplashTimer;
  QImage FPicture;
  bool FPictureLoaded = false;
};

// The caption of StartBtn for the base at path: its file name (a name longer
// than 9 characters as "..." and its last 9) followed by " - открыть !".
QString StartButtonCaption(const QString& path);

// <DataFilesDir>/splash.jpg.
QString SplashPicturePath();

// The JPEG picture at path; a null image when it is missing or unreadable.
QImage LoadSplashPicture(const QString& path);

}  // namespace pelinor
