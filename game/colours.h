// The colours of the game's screens, named by what they colour. Values are
// PC text colours: foreground 0 to 15, plus 16 to blink; background 0 to 7.
#pragma once

namespace zw::game::colour {

inline constexpr int kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kRed = 4, kMagenta = 5, kBrown = 6, kLightGrey = 7,
                     kDarkGrey = 8, kLightBlue = 9, kLightGreen = 10, kLightCyan = 11, kLightRed = 12,
                     kLightMagenta = 13, kYellow = 14, kWhite = 15;
inline constexpr int kBlink = 16;

// The colour a screen is cleared in and text goes back to.
inline constexpr int kPlainText = kLightGrey;
inline constexpr int kScreenBack = kBlack;

// Title screen
inline constexpr int kTitleName = kLightRed;
inline constexpr int kTitleVersion = kYellow;

// Main menu
inline constexpr int kMenuBoxText = kGreen;
inline constexpr int kMenuBoxFrame = kLightBlue;
inline constexpr int kMenuCredit = kWhite;
inline constexpr int kMenuItem = kLightMagenta;  // pick, view, upload, download
inline constexpr int kMenuHelpItem = kGreen;
inline constexpr int kMenuQuitItem = kLightBlue;
inline constexpr int kMenuHotKey = kWhite;
inline constexpr int kMenuChoice = kYellow;

// Puzzle chooser
inline constexpr int kChooserBoxText = kWhite;
inline constexpr int kChooserBoxFrame = kMagenta;
inline constexpr int kChooserPage = kWhite;
inline constexpr int kChooserNumber = kLightCyan;
inline constexpr int kChooserTitle = kLightGreen;
inline constexpr int kChooserAuthor = kLightBlue;
inline constexpr int kChooserFileName = kYellow;
inline constexpr int kChooserSolvedEntry = kLightGrey;  // title, author and file name of a solved puzzle
inline constexpr int kChooserSolvedMark = kLightMagenta;
inline constexpr int kChooserPrompt = kLightGreen;
inline constexpr int kChooserOwnPuzzle = kLightRed;
inline constexpr int kChooserKeyPrompt = kWhite;
inline constexpr int kDeleteQuestion = kLightRed;
inline constexpr int kDeleteTitle = kLightGreen;
inline constexpr int kDeleteFileName = kWhite;
inline constexpr int kDeleteConfirm = kLightBlue;

// Play screen: the grid (foreground on background)
inline constexpr int kGridLine = kWhite;  // frame, bars and blocks
inline constexpr int kOpenCell = kYellow, kOpenCellBack = kBlue;
inline constexpr int kLetterCell = kYellow, kLetterCellBack = kMagenta;
inline constexpr int kHighlight = kBlack, kHighlightBack = kCyan;  // the current word's cells
inline constexpr int kClue = kYellow;
// Play screen: the panel and the messages
inline constexpr int kPlayOptions = kLightCyan;
inline constexpr int kGuessesLabel = kWhite;
inline constexpr int kGuessesLeft = kGreen;
inline constexpr int kPlayTitle = kYellow;
inline constexpr int kPlayMessage = kLightMagenta;         // the message line between messages, and the answer typed
inline constexpr int kAnswerRefused = kLightRed + kBlink;  // your puzzle, already answered
inline constexpr int kNoGuessesLeft = kYellow + kBlink;
inline constexpr int kWrongAnswer = kLightRed;
inline constexpr int kRightAnswer = kLightGreen + kBlink;

// High scores
inline constexpr int kScoresBoxText = kWhite;
inline constexpr int kScoresBoxFrame = kGreen;
inline constexpr int kScoresHeading = kLightMagenta;
inline constexpr int kScoresColumns = kLightCyan;  // the column names and their underline
inline constexpr int kScoresTable = kLightGrey;
inline constexpr int kScoresKeyPrompt = kLightGreen;

// League standings
inline constexpr int kLeagueBoxText = kWhite;
inline constexpr int kLeagueBoxFrame = kCyan;
inline constexpr int kLeagueName = kYellow;
inline constexpr int kLeagueColumns = kLightCyan;  // the headings of the two tables
inline constexpr int kLeagueTable = kLightGrey;
inline constexpr int kLeagueOwnBoard = kLightGreen;  // this board and its players
inline constexpr int kLeagueKeyPrompt = kLightGreen;

// Player file
inline constexpr int kPlayerFileError = kLightRed;
// Another node kept the shared files too long
inline constexpr int kNothingSaved = kLightRed;

// Transfers
inline constexpr int kProtocolList = kLightCyan;
inline constexpr int kProtocolQuit = kLightGreen;
inline constexpr int kUploadMissing = kLightRed;
inline constexpr int kUploadKeyPrompt = kWhite;  // after an upload that never came
inline constexpr int kUploadThanks = kYellow + kBlink;
inline constexpr int kUploadAccepted = kLightCyan;
inline constexpr int kUploadRefused = kLightRed;

}  // namespace zw::game::colour
