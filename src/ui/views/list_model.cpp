/*
 * Implements the lazily read list model. Each row holds a ZIP or a caption, and ViewOf fills its
 * texts and icon through the reader and clock only when data() first asks for that row. The
 * row-changing methods keep FRows and FViews the same length. They wrap each change in Qt's
 * begin/end notifications so attached views stay in step. Renew and RenewAll drop cached views so
 * the next paint reads the base again.
 */
#include "ui/views/list_model.h"

#include "logic/gui_logix.h"
#include "logic/note_dates.h"
#include "ui/common/object_icons.h"
#include "ui/common/qt_text.h"

namespace pelinor {

QString ReminderColumnText(platform::TDateTime reminder, platform::TDateTime now) {
  if (reminder == 0) return QStringLiteral(" ");
  // A zero time means unset. A time equal to now still counts as ahead and shows the date.
  if (now <= reminder) return FromBase(FormatDate(reminder));
  return QStringLiteral("прошло");
}

QString ExpiryColumnText(platform::TDateTime expiry, platform::TDateTime now) {
  if (expiry == 0) return QStringLiteral(" ");
  if (now <= expiry) return QStringLiteral("до ") + FromBase(FormatDate(expiry));
  return QStringLiteral("вышел");
}

TListModel::TListModel(TReader reader, TClock now, QObject* parent)
    : QAbstractTableModel(parent), FReader(std::move(reader)), FNow(std::move(now)) {}

int TListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

const TListModel::TView& TListModel::ViewOf(int row) const {
  // The cache is mutable so the const data() can fill it. A view stays until Renew, RenewAll or
  // Clear drops it.
  std::unique_ptr<TView>& made = FViews[static_cast<std::size_t>(row)];
  if (made) return *made;
  made = std::make_unique<TView>();
  TView& view = *made;
  const TRow& r = FRows[static_cast<std::size_t>(row)];
  // Named rows read nothing from the base and always show the plain folder icon.
  if (r.Named) {
    view.Image = GetObjectImageIndex(kCellFolder, 0, false, 0);
    view.Name = r.Caption;
    return view;
  }
  TObjectProperties p;
  // An unreadable object still gets a cached view. It is named "?" with Image left at -1 until the
  // row is renewed.
  if (!FReader(r.Zip, p)) {
    view.Name = QStringLiteral("?");
    return view;
  }
  view.Name = QString::fromStdString(p.Name);
  if (r.Zip.CellType == kCellFolder) {
    view.Image = GetObjectImageIndex(kCellFolder, 0, false, p.Buried);
    return view;
  }
  // The clock is read once per view. The date texts therefore stay as first computed, even after
  // the date passes, until the row is renewed.
  const platform::TDateTime now = FNow();
  view.Image = GetObjectImageIndex(kCellNote, p.Category, false, p.Buried);
  view.Topic = QString::fromStdString(p.Topic);
  view.Participants = QString::fromStdString(p.Participants);
  view.Reminder = ReminderColumnText(p.Reminder, now);
  view.Expiry = ExpiryColumnText(p.Expiry, now);
  return view;
}

QVariant TListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(FRows.size())) return {};
  const TView& view = ViewOf(index.row());
  // Only the type column gets an icon. Apart from display text, only the date columns' tooltip
  // role returns anything.
  if (role == Qt::DecorationRole && index.column() == kTypeColumn) return ObjectIcon(view.Image);
  // The two date columns are narrow; a date cut short can be read whole.
  const bool date_column = index.column() == kReminderColumn || index.column() == kExpiryColumn;
  if (role != Qt::DisplayRole && !(role == Qt::ToolTipRole && date_column)) return {};
  switch (index.column()) {
    case kTypeColumn: return QStringLiteral(" ");
    case kNameColumn: return view.Name;
    case kTopicColumn: return view.Topic;
    case kParticipantsColumn: return view.Participants;
    case kReminderColumn: return view.Reminder;
    case kExpiryColumn: return view.Expiry;
    default: return {};
  }
}

QVariant TListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const kCaptions[kColumnCount] = {" ", "Название", "Тема", "Участники",
                                                      "Напом-е", "Срок год."};
  if (section < 0 || section >= kColumnCount) return {};
  return QString::fromUtf8(kCaptions[section]);
}

void TListModel::Clear() {
  beginResetModel();
  FRows.clear();
  FViews.clear();
  endResetModel();
}

void TListModel::AddNamed(const QString& caption, const TZIP& zip) {
  const int row = static_cast<int>(FRows.size());
  beginInsertRows({}, row, row);
  FRows.push_back({zip, caption, true});
  FViews.emplace_back();
  endInsertRows();
}

void TListModel::AddObjects(const std::vector<TZIP>& zips) {
  if (zips.empty()) return;
  const int first = static_cast<int>(FRows.size());
  // One notification covers the whole batch. For example, 3 rows after 5 existing rows are
  // announced as rows 5 to 7.
  beginInsertRows({}, first, first + static_cast<int>(zips.size()) - 1);
  FRows.reserve(FRows.size() + zips.size());
  for (const TZIP& z : zips) FRows.push_back({z, {}, false});
  // The new view slots are null, so each row stays unread until it is drawn.
  FViews.resize(FRows.size());
  endInsertRows();
}

void TListModel::InsertObject(int row, const TZIP& zip) {
  // An out-of-range row is clamped, so -1 inserts at the top and anything past the end appends.
  row = std::clamp(row, 0, static_cast<int>(FRows.size()));
  beginInsertRows({}, row, row);
  FRows.insert(FRows.begin() + row, TRow{zip, {}, false});
  FViews.insert(FViews.begin() + row, nullptr);
  endInsertRows();
}

bool TListModel::Renew(const TZIP& zip) {
  bool found = false;
  for (std::size_t i = 0; i < FRows.size(); ++i) {
    // Every matching row is renewed, not just the first. Named rows are skipped since they never
    // read the base.
    if (FRows[i].Named || !SameZIP(FRows[i].Zip, zip)) continue;
    FViews[i].reset();
    const int row = static_cast<int>(i);
    emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
    found = true;
  }
  return found;
}

void TListModel::RenewAll() {
  if (FRows.empty()) return;
  for (std::unique_ptr<TView>& view : FViews) view.reset();
  emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1));
}

int TListModel::RowOf(const TZIP& zip) const {
  for (std::size_t i = 0; i < FRows.size(); ++i) {
    // Unlike Renew, named rows match here too, so the ZIP of ".." or a root can be found.
    if (SameZIP(FRows[i].Zip, zip)) return static_cast<int>(i);
  }
  return -1;
}

TZIP TListModel::ZipAt(int row) const {
  if (row < 0 || row >= static_cast<int>(FRows.size())) return _NoZIP;
  return FRows[static_cast<std::size_t>(row)].Zip;
}

}  // namespace pelinor
