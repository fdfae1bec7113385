#pragma once
// The windows' pictures: PNG files in the program's resources (src/resources/pictures.qrc), each
// drawn for every size it is shown at, and the program's own icon from the icon theme.

#include <QIcon>
#include <QPixmap>

#include "scan/Drives.h"

// The menu's eleven 16 x 16 pictures, by their index in the image list:
// 0 scan, 1 abort, 2 filter, 3 delete, 4 help, 5 about, 6 scan folder, 7 file manager,
// 8 disk check, 9 defragment, 10 exit.
inline constexpr int kMenuPictureCount = 11;
QIcon MenuPicture(int index);

enum class ToolbarPicture { Scan, Abort, Delete, Options, Help, Exit, ScanFolder };
QIcon ToolbarButtonPicture(ToolbarPicture role);

QIcon DrivePicture(mosswick::DriveKind kind);

// Reads one picture into an image, away from the windows: what any thread does once before its
// first picture (image readers found, decoders set up) is then done for the windows too.
void PreparePictureReading();

// The burning waste drum of the drag-and-drop panel, 32 x 32 points; where a point is more than
// one device pixel (ratio), drawn for twice that.
QPixmap WasteBinPicture(qreal ratio = 1.0);

// The installed icon "mosswick" of the icon theme; where the program is not installed, the same
// drawing (src/resources/mosswick.svg) from the resources.
QIcon ProgramIcon();

// The filter dialog's page pictures, by page in the catalogue's order (kFilterPages): a clock
// each for the two pages of temporary files, a picture, a palette and film for multimedia, a box
// for archives, a sheet for the others and a pencil for the user's own entries.
QIcon FilterPagePicture(int page);
// The filter dialog's buttons: a ticked box checks a page's filters, an empty one clears them.
QIcon CheckAllPicture(bool check);
QIcon OkPicture();

// The about box's title picture, 400 x 290 points: name and version on violet, the notice below;
// where a point is more than one device pixel (ratio), drawn for twice that.
QPixmap TitlePicture(const QString& rightsNotice, qreal ratio = 1.0);
