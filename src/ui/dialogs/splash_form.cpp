/*
 * Builds a frameless splash window of fixed size, with two bold flat buttons along its bottom, an
 * OK button placed off its left edge, and a single-shot timer. StartBtn, OK and the timer accept
 * the dialog; ChooseBtn rejects it. SetBasePath gives StartBtn its caption, which is empty until
 * then. ShowSplash reads the picture the first time only, focuses OK, centres the window, starts
 * the timer and runs the modal loop. paintEvent stretches the picture over the whole window, or
 * draws a plain title when the picture could not be read.
 */
#include "ui/dialogs/splash_form.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include "ui/common/data_files.h"
#include "ui/common/window_placement.h"

namespace pelinor {
namespace {

// StartButtonCaption keeps this many characters of a long file name.
constexpr int kShownNameLength = 9;

// The picture keeps its lowest fifth plain for the two buttons.
constexpr int kButtonTop = 274;
// With kButtonTop 274, the buttons end at 308, which leaves 12 px below them in the 320 px window.
constexpr int kButtonHeight = 34;
// StartBtn spans x 14..284 and ChooseBtn spans 480-14-150 = 316..466, so 32 px separate them.
constexpr int kMargin = 14;
constexpr int kStartBtnWidth = 270;
constexpr int kChooseBtnWidth = 150;
// The OK button stays out of sight but visible, so that it can be the
// default button and Enter confirms.
constexpr int kHiddenLeft = -100;

// The last count characters of text (a character outside the basic plane
// counts as one).
QString LastCharacters(const QString& text, int count) {
  // toUcs4 makes each surrogate pair a single code point, so both the count and the cut never
  // split a pair.
  const QList<uint> characters = text.toUcs4();
  // A text of count characters or fewer is returned unchanged.
  if (characters.size() <= count) return text;
  // The copy starts count code points before the end: 12 code points with count 9 start at index
  // 3.
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()) +
                               characters.size() - count,
                           count);
}

}  // namespace

QString StartButtonCaption(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  // "notes_archive.esf" has 17 characters, so the caption becomes "...chive.esf - открыть !".
  // "notes.esf" has exactly 9 and is shown whole. Folders are dropped by fileName.
  const bool long_name = name.toUcs4().size() > kShownNameLength;
  return (long_name ? QStringLiteral("...") + LastCharacters(name, kShownNameLength) : name) +
         QString::fromUtf8(" - открыть !");
}

QString SplashPicturePath() { return DataFilesDir() + QStringLiteral("/splash.jpg"); }

QImage LoadSplashPicture(const QString& path) {
  // The format is forced to JPEG whatever the file's extension; read() gives a null image when it
  // fails, and paintEvent handles that case.
  QImageReader reader(path, "jpeg");
  return reader.read();
}

TSplashForm::TSplashForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      FSplashTimer(new QTimer(this)) {
  setObjectName("SplashForm");
  setWindowTitle(QString::fromUtf8("Заставка"));
  setFixedSize(kWidth, kHeight);

  // The caption stays empty until SetBasePath names the base.
  FStartBtn = AddFlatButton("StartBtn", QString());
  FStartBtn->setGeometry(kMargin, kButtonTop, kStartBtnWidth, kButtonHeight);
  connect(FStartBtn, &QPushButton::clicked, this, &QDialog::accept);
  FChooseBtn = AddFlatButton("ChooseBtn", QString::fromUtf8("Выбрать ..."));
  FChooseBtn->setGeometry(kWidth - kMargin - kChooseBtnWidth, kButtonTop, kChooseBtnWidth,
                          kButtonHeight);
  connect(FChooseBtn, &QPushButton::clicked, this, &QDialog::reject);

  FOKBtn = new QPushButton(QStringLiteral("OK"), this);
  FOKBtn->setObjectName("OKBtn");
  // As the default button, OK takes Enter even though it lies outside the window.
  FOKBtn->setDefault(true);
  connect(FOKBtn, &QPushButton::clicked, this, &QDialog::accept);

  FSplashTimer->setObjectName("SplashTimer");
  // Single-shot, so the timeout accepts once per start.
  FSplashTimer->setSingleShot(true);
  FSplashTimer->setInterval(kTimeoutMs);
  connect(FSplashTimer, &QTimer::timeout, this, &QDialog::accept);
}

QPushButton* TSplashForm::AddFlatButton(const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, this);
  button->setObjectName(name);
  button->setFlat(true);
  // Like speed buttons they take no focus and are never the default, so
  // Enter always reaches OK.
  button->setFocusPolicy(Qt::NoFocus);
  button->setAutoDefault(false);
  // A bold copy of the button's own font, so its family and size are kept.
  QFont font = button->font();
  font.setBold(true);
  button->setFont(font);
  return button;
}

void TSplashForm::SetBasePath(const QString& path) {
  FStartBtn->setText(StartButtonCaption(path));
}

void TSplashForm::SetTimerInterval(int milliseconds) { FSplashTimer->setInterval(milliseconds); }

bool TSplashForm::ShowSplash() {
  // The flag is set even when loading fails, so neither a failed read nor a changed file is read
  // again for this window.
  if (!FPictureLoaded) {
    FPicture = LoadSplashPicture(SplashPicturePath());
    FPictureLoaded = true;
  }
  // The move is repeated on each show and keeps OK left of the window's edge; it stays visible so
  // that it can take focus.
  FOKBtn->move(kHiddenLeft, kButtonTop);
  FOKBtn->setFocus();
  CentreOnScreen(*this);
  // start() counts the full interval again on each call, so SetTimerInterval takes effect from the
  // next ShowSplash.
  FSplashTimer->start();
  const bool ok = exec() == QDialog::Accepted;
  // Stopping the timer keeps a pending timeout from accepting the dialog after ChooseBtn or Escape
  // has already closed it.
  FSplashTimer->stop();
  return ok;
}

void TSplashForm::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (FPicture.isNull()) {
    PaintWithoutPicture(painter);
    return;
  }
  // drawImage into rect() stretches the picture to 480x320 whatever its aspect ratio; smooth
  // transform filters the scaling.
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(rect(), FPicture);
}

void TSplashForm::PaintWithoutPicture(QPainter& painter) {
  painter.fillRect(rect(), palette().window());
  QFont font = painter.font();
  font.setBold(true);
  // kHeight / 5 = 64 px; the text is centred in the area above the buttons, 480x274.
  font.setPixelSize(kHeight / 5);
  painter.setFont(font);
  painter.setPen(palette().windowText().color());
  painter.drawText(QRect(0, 0, kWidth, kButtonTop), Qt::AlignCenter, QStringLiteral("Pelinor!"));
}

}  // namespace pelinor
