#pragma once
// Screen readers hear a menu item's caption without its mnemonic markers. Qt drops only the
// first '&' of a caption, so an item such as "&I&nhalt" would be read "I&nhalt"; such items
// get an accessible interface of their own that drops them all.

#include <QString>

class QAccessibleInterface;
class QObject;

// The caption as read aloud: every single '&' removed, "&&" read as one '&'.
QString CaptionWithoutMarkers(const QString& caption);

// Gives menu items with more than one marker that interface; for QAccessible::installFactory.
QAccessibleInterface* MenuItemAccessibleFactory(const QString& className, QObject* object);
