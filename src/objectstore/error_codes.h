// Names for the result codes that the object store records itself. The texts
// behind them are in messages.cpp.
#pragma once

#include "objectstore/messages.h"

namespace pelinor::err {

// Codes are grouped by their first digit: 1xxxx are information (severity 2), 2xxxx are refused
// operations (severity 1), 3xxxx are failures of the store (severity 0).
inline constexpr TErrorCode kOk = 0;
// Information (severity 2).
inline constexpr TErrorCode kNoItems = 10001;
inline constexpr TErrorCode kNoMoreZIPs = 10004;
inline constexpr TErrorCode kZIPListEmpty = 10005;
// Recorded by TCell::ListItem when the index is below 0 or not below the list's count.
inline constexpr TErrorCode kNoSuchListItem = 10013;
// Refused operations (severity 1).
inline constexpr TErrorCode kWrongZIPIndex = 20004;
inline constexpr TErrorCode kSectionWrite = 20009;
inline constexpr TErrorCode kSectionRead = 20010;
// Recorded by TCell::Settle for a child that settled with problems, with the child's ZIP appended
// to the message.
inline constexpr TErrorCode kChildSettle = 20012;
// Recorded per child by TCell::LoadSections with both ZIPs appended; that child's handle then
// stays out of the root table.
inline constexpr TErrorCode kChildLoad = 20013;
// Recorded by TCell::Save for a child that failed to save or was left unwritten, and for a failed
// exact-text record.
inline constexpr TErrorCode kChildSave = 20014;
inline constexpr TErrorCode kInheritanceLoop = 20016;
inline constexpr TErrorCode kCellUnreadable = 20020;
// TCell::ListCount and ListItem record it for a list number other than 2, 3 or 5.
inline constexpr TErrorCode kNoSuchList = 20022;
inline constexpr TErrorCode kCannotModify = 20031;
inline constexpr TErrorCode kNoZIPGiven = 20040;
inline constexpr TErrorCode kWrongObjectType = 20046;
inline constexpr TErrorCode kRootFolder = 20047;
inline constexpr TErrorCode kIntoSubfolder = 20048;
inline constexpr TErrorCode kUnforgettable = 20049;
inline constexpr TErrorCode kImpossibleProperty = 20050;
inline constexpr TErrorCode kIntoItself = 20051;
inline constexpr TErrorCode kHasAncestor = 20052;
// Our own: the folder's list of notes (or of sub-folders) is full.
inline constexpr TErrorCode kFolderFull = 20053;
// Failures of the store itself (severity 0).
inline constexpr TErrorCode kNotImplemented = 30001;
inline constexpr TErrorCode kNoDatabase = 30002;
inline constexpr TErrorCode kFileWriteException = 30016;
inline constexpr TErrorCode kFileReadException = 30021;
inline constexpr TErrorCode kCellReadException = 30024;
inline constexpr TErrorCode kCellWriteException = 30025;
inline constexpr TErrorCode kNoIOController = 30026;
inline constexpr TErrorCode kBodyForming = 30028;
inline constexpr TErrorCode kSectionCorrupt = 30029;
inline constexpr TErrorCode kIncompatibleVersion = 30030;
inline constexpr TErrorCode kWrongSectionZIP = 30031;
inline constexpr TErrorCode kSaveCorrupt = 30033;
inline constexpr TErrorCode kProjectCreation = 30035;
inline constexpr TErrorCode kNotReady = 30036;
inline constexpr TErrorCode kUnknownFormat = 30038;
inline constexpr TErrorCode kCannotFormBody = 30039;
inline constexpr TErrorCode kCreateFailed = 30040;
inline constexpr TErrorCode kNoNameCodes = 30041;

}  // namespace pelinor::err
