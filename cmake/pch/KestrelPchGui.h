// The lower layers' common headers and the widgets most windows use, compiled once per target.
#pragma once

#include "KestrelPchCore.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>
