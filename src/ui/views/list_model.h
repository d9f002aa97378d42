// The rows of the list frame as a Qt item model over ZIP records: a row holds
// only its ZIP (or a caption for ".." and the roots); what it shows is read
// from the base when the view first asks for it, so a folder of 100,000
// notes costs one ZIP per row until rows are seen.
#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "objectstore/pre_projector.h"
#include "objectstore/zip.h"

namespace pelinor {

// The texts of the two date columns: " " when not set, the date while it is
// ahead, "прошло" / "вышел" once it has passed.
QString ReminderColumnText(platform::TDateTime reminder, platform::TDateTime now);
QString ExpiryColumnText(platform::TDateTime expiry, platform::TDateTime now);

class TListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum TColumn { kTypeColumn, kNameColumn, kTopicColumn, kParticipantsColumn, kReminderColumn,
                 kExpiryColumn, kColumnCount };
  // Reads an object's properties with its texts in UTF-8; false when it
  // cannot be read.
  using TReader = std::function<bool(const TZIP&, TObjectProperties&)>;
  using TClock = std::function<platform::TDateTime()>;

  TListModel(TReader reader, TClock now, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  void Clear();
  // A row with its own caption (".." and the roots).
  void AddNamed(const QString& caption, const TZIP& zip);
  void AddObjects(const std::vector<TZIP>& zips);
  void InsertObject(int row, const TZIP& zip);
  // Reads the row of zip again when it is shown; false when there is none.
  bool Renew(const TZIP& zip);
  // Reads every row again when it is shown.
  void RenewAll();

  int RowOf(const TZIP& zip) const;  // first row, -1 when absent
  TZIP ZipAt(int row) const;

 private:
  struct TRow {
    TZIP Zip;
    QString Caption;  // named rows only
    bool Named = false;
  };
  // What a row shows, read on first need.
  struct TView {
    int Image = -1;
    QString Name, Topic, Participants, Reminder, Expiry;
  };
  const TView& ViewOf(int row) const;

  TReader FReader;
  TClock FNow;
  std::vector<TRow> FRows;
  // Made when a row is first drawn (null until then), so a row inserted
  // into a long list moves one pointer per row after it.
  mutable std::vector<std::unique_ptr<TView>> FViews;
};

}  // namespace pelinor
