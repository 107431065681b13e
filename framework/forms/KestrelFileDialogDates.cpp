#include "KestrelFileDialogDates.h"

#include "KestrelDateTime.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>

namespace {

// The file system model's column of modification times.
constexpr int ModifiedColumn = 3;

class TDisplayDatesProxy : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& AIndex, int ARole) const override {
        if (ARole == Qt::DisplayRole && AIndex.column() == ModifiedColumn) {
            if (const auto* Files = qobject_cast<const QFileSystemModel*>(sourceModel())) {
                return KestrelDisplayDateTimeText(Files->lastModified(mapToSource(AIndex)));
            }
        }
        return QIdentityProxyModel::data(AIndex, ARole);
    }
};

}  // namespace

void KestrelShowDisplayDates(QFileDialog& ADialog) {
    // The dialog takes the proxy over; a native dialog ignores it.
    ADialog.setProxyModel(new TDisplayDatesProxy(&ADialog));
}
