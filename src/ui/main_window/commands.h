// The ids of the main window's commands: the object names of their
// actions, by which the menus, the tool bar, the tray menu and the tests
// reach them. A misspelt id is a compile error, not a missing action.
#pragma once

namespace pelinor::cmd {
// Each id is an inline constexpr char array, so all translation units share one definition, and
// sizeof gives its length plus the terminator. Every id from here to the submenu items is "Action"
// followed by the constant's name without its k: kNewNote gives "ActionNewNote".
inline constexpr char kNewNote[] = "ActionNewNote";
inline constexpr char kNextNote[] = "ActionNextNote";
inline constexpr char kPrevNote[] = "ActionPrevNote";
// kBuryResurrect, kBuryResurrectFolder and kBuryResurrectNote are three separate object names, so
// each one reaches its own action.
inline constexpr char kBuryResurrect[] = "ActionBuryResurrect";
inline constexpr char kSaveNote[] = "ActionSaveNote";
inline constexpr char kNewProgeny[] = "ActionNewProgeny";
inline constexpr char kActivateList[] = "ActionActivateList";
inline constexpr char kActivateTree[] = "ActionActivateTree";
inline constexpr char kChangeAttachments[] = "ActionChangeAttachments";
inline constexpr char kAddToPocket[] = "ActionAddToPocket";
inline constexpr char kRemoveFromPocket[] = "ActionRemoveFromPocket";
inline constexpr char kClearPocket[] = "ActionClearPocket";
inline constexpr char kAddNoteToPocket[] = "ActionAddNoteToPocket";
// The pocket ids share a prefix in their names, but each value is distinct.
inline constexpr char kLookPocket[] = "ActionLookPocket";
inline constexpr char kInsertFromPocket[] = "ActionInsertFromPocket";
inline constexpr char kRenameFolder[] = "ActionRenameFolder";
inline constexpr char kCreateFolder[] = "ActionCreateFolder";
inline constexpr char kBuryResurrectFolder[] = "ActionBuryResurrectFolder";
inline constexpr char kBuryResurrectNote[] = "ActionBuryResurrectNote";
inline constexpr char kLookReminders[] = "ActionLookReminders";
inline constexpr char kLookRecycle[] = "ActionLookRecycle";
inline constexpr char kChangeProperties[] = "ActionChangeProperties";
inline constexpr char kChooseAncestor[] = "ActionChooseAncestor";
inline constexpr char kChooseProgeny[] = "ActionChooseProgeny";
inline constexpr char kExit[] = "ActionExit";
inline constexpr char kRefreshTreeView[] = "ActionRefreshTreeView";
// kChangeDB and kCreateDB differ by one word in both the constant and the value.
inline constexpr char kChangeDB[] = "ActionChangeDB";
inline constexpr char kChooseSelection[] = "ActionChooseSelection";
inline constexpr char kPrintMaster[] = "ActionPrintMaster";
inline constexpr char kExportMaster[] = "ActionExportMaster";
inline constexpr char kExportBase[] = "ActionExportBase";
inline constexpr char kImportBase[] = "ActionImportBase";
inline constexpr char kImportForeign[] = "ActionImportForeign";
inline constexpr char kExportMarkdown[] = "ActionExportMarkdown";
inline constexpr char kSqueezeBase[] = "ActionSqueezeBase";
inline constexpr char kUpdateByInet[] = "ActionUpdateByInet";
inline constexpr char kWhatIsAPocket[] = "ActionWhatIsAPocket";
inline constexpr char kMainSettings[] = "ActionMainSettings";
inline constexpr char kSortSettings[] = "ActionSortSettings";
inline constexpr char kDefaultsSettings[] = "ActionDefaultsSettings";
// The help ids keep the Hlp spelling. kHlpRecomandations is matched by its exact value, so a
// lookup by name must use it as written.
inline constexpr char kHlpGeneral[] = "ActionHlpGeneral";
inline constexpr char kHlpRecomandations[] = "ActionHlpRecomandations";
inline constexpr char kHlpHistory[] = "ActionHlpHistory";
inline constexpr char kHlpAbout[] = "ActionHlpAbout";
inline constexpr char kHlpAboutTarvik[] = "ActionHlpAboutTarvik";
inline constexpr char kHlpOurSite[] = "ActionHlpOurSite";
inline constexpr char kCallCalendar[] = "ActionCallCalendar";
inline constexpr char kReachPocketOrigin[] = "ActionReachPocketOrigin";
inline constexpr char kCreateDB[] = "ActionCreateDB";
// kSetPassword and kRemovePassword follow the same Action pattern as the ids above.
inline constexpr char kSetPassword[] = "ActionSetPassword";
inline constexpr char kRemovePassword[] = "ActionRemovePassword";

// The items of the note menu's category, reminder and expiry submenus.
inline constexpr char kSetCategoryMinor[] = "SetCategoryMinor";
// The submenu items drop the "Action" prefix: each value is the constant's name without its k, so
// kSetCategoryUsual gives "SetCategoryUsual".
inline constexpr char kSetCategoryUsual[] = "SetCategoryUsual";
inline constexpr char kSetCategoryImportant[] = "SetCategoryImportant";
inline constexpr char kSetCategoryUnforgettable[] = "SetCategoryUnforgettable";
// The reminder items come as three fixed spans, an exact time and Never. The expiry items below
// use the same five suffixes, so a pair differs only in its first word.
inline constexpr char kRemindTomorrow[] = "RemindTomorrow";
inline constexpr char kRemindInAWeek[] = "RemindInAWeek";
inline constexpr char kRemindInAMonth[] = "RemindInAMonth";
inline constexpr char kRemindAtExactTime[] = "RemindAtExactTime";
inline constexpr char kRemindNever[] = "RemindNever";
// The expiry counterparts of the reminder items above: ExpireTomorrow pairs with RemindTomorrow.
inline constexpr char kExpireTomorrow[] = "ExpireTomorrow";
inline constexpr char kExpireInAWeek[] = "ExpireInAWeek";
inline constexpr char kExpireInAMonth[] = "ExpireInAMonth";
inline constexpr char kExpireAtExactTime[] = "ExpireAtExactTime";
inline constexpr char kExpireNever[] = "ExpireNever";

}  // namespace pelinor::cmd
