/*
 * Holds the severity, code and wording of the checker's findings in one constant table, and turns
 * a finding's id into an entry of the report. AddFinding looks up the row through RuleOf, has
 * FillPattern put the caller's values into the wording, and appends the result. RuleOf uses the id
 * as an index, which the compile-time checks on the table's length and order make possible.
 * Callers pass values as text, numbers by way of NumberText. The table is never changed at run
 * time; the only thing written to is the caller's report.
 */
#include "vtlcheck/findings.h"

#include <cstdio>

#include "script/text.h"

namespace {

using F = FindingId;
// For rows that tell how a line is read, such as kLimit with the seconds it comes to.
constexpr Severity kNote = Severity::kNote;
// For rows where the script still loads but a line probably does something other than its author
// meant, as with kFullWidthColon.
constexpr Severity kWarning = Severity::kWarning;
// For rows where the script is not loaded or not applied, and for kPasswordValue, where no
// password can match any more.
constexpr Severity kError = Severity::kError;

// A row gives id, severity, code and pattern. A mark {n} in a pattern stands for the nth text the
// caller passes, so marks and the AddFinding calls for that id must change together; a mark may
// appear twice, as {1} does in kSectionKeyValue. Rows may share a code, as the three of
// "not-decodable" do, so a code does not lead back to one row. Limits such as the 259 bytes in
// kLineCut are plain text and do not follow a constant changed elsewhere. A new row goes where its
// id stands in FindingId.
constexpr FindingRule kRules[] = {
    // The file and its encoding.
    {F::kNotFound, kError, "not-found", "ファイルが有りません"},
    {F::kDirectory, kError, "directory", "フォルダです。スクリプトのファイルを指定して下さい"},
    {F::kUnreadable, kError, "unreadable", "ファイルを読めません（読む権限が無いか、使用中です）"},
    {F::kNotScriptName, kError, "not-script-name",
     "名前が「.VTL」で終わらないので、Vantorel はこのファイルを読み込みません（名前に「.VTL」を足したファイルを探します）。名前の終わりを「.VTL」にして下さい"},
    {F::kEmptyScript, kError, "empty-script", "空のファイルです。Vantorel は読み込みません"},
    {F::kUtf16, kError, "utf16", "UTF-16 のファイルです。Vantorel は読めないので、UTF-8 か Shift-JIS で保存して下さい"},
    {F::kNotDecodableCharacter, kError, "not-decodable",
     "文字 U+{1} は Shift-JIS（コードページ 932）に無いので、Vantorel はこのファイルを読み込みません"},
    {F::kNotDecodable, kError, "not-decodable", "Shift-JIS（コードページ 932）に変換出来ません"},
    {F::kNotDecodableAfterBom, kError, "not-decodable", "UTF-8 の BOM（EF BB BF）で始まるのに、後ろが UTF-8 ではありません"},
    {F::kUtf8WithBom, kNote, "utf8", "UTF-8（BOM付き）のファイルです。Shift-JIS に変えて読み、保存も BOM 付きの UTF-8 です"},
    {F::kUtf8, kNote, "utf8", "UTF-8 のファイルです。Shift-JIS に変えて読み、保存も UTF-8 です"},
    {F::kCrOnly, kWarning, "cr-only",
     "改行が CR だけです。Vantorel は全体を1行として読むので、キーもセクションも効きません。改行を CR LF か LF にして下さい"},
    {F::kUtf8Text, kWarning, "utf8-text", "この行だけ UTF-8 の様です。ファイル全体を UTF-8 か Shift-JIS のどちらかで保存して下さい"},
    {F::kNulByteConverted, kWarning, "nul-byte", "この行のNULでテキストが終わります。後ろは読まれません"},
    {F::kNulByte, kWarning, "nul-byte", "{1}バイト目のNULでテキストが終わります。後の{2}バイトは読まれません"},
    {F::kHeader, kNote, "header", "ヘッダー「Vantorel」"},
    {F::kNoHeader, kError, "no-header", "先頭の8バイトが「Vantorel」ではないので、このスクリプトは適用されません"},
    {F::kLineCut, kWarning, "line-cut", "{1}バイトの行は259バイトで切られます"},
    {F::kIgnoredLine, kNote, "ignored-line", "セクションの外の行は無視されます"},
    {F::kFullWidthColon, kWarning, "full-width-colon", "全角の「：」で始まる行はキーの行ではないので無視されます。"},
    {F::kFullWidthColonGuess, kWarning, "full-width-colon",
     "全角の「：」で始まる行はキーの行ではないので無視されます。「:{1}:」の間違いですか？"},
    {F::kSectionEndsEarly, kWarning, "section-ends-early", "空行でセクションが終わります。{1}行目からの行は実行されません"},
    {F::kStrayCr, kWarning, "stray-cr",
     "行の中に CR（0x0D）が有ります（{1}行）。CR LF の CR の他は行の文字として読まれ、値やファイル名、ウィンドウの名前に"
     "入ります。改行が CR CR LF になっていないか確かめ、CR LF か LF で保存し直して下さい"},
    {F::kOutsideLaunch, kWarning, "outside-line",
     "セクションの外なので、この起動の行は実行されません。「:起動:」か「:終了:」の行の下に、空行を挟まずに書いて下さい"},
    {F::kOutsideCommand, kWarning, "outside-line",
     "セクションの外なので、コマンド「/{1}」は実行されません。「:起動:」か「:終了:」の行の下に、空行を挟まずに書いて下さい"},

    // Key lines. {1} of a value's note is the value as written.
    {F::kPosition, kNote, "position", "位置: 値{1} → x={2}, y={3}"},
    {F::kReportNone, kNote, "report", "警告（報告の間隔）: 値{1} → 0（報告しません）"},
    {F::kReport, kNote, "report", "警告（報告の間隔）: 値{1} → {2}（{3}秒）毎に報告"},
    {F::kLimitNone, kNote, "limit", "時限: 値{1} → 0（時限無し）"},
    {F::kLimit, kNote, "limit", "時限: 値{1} → {2}（{3}秒）後に終了"},
    {F::kLimitShort, kWarning, "limit-short",
     "時限が{1}秒です。1分に満たないので、始まってすぐに終わります（終了セクションも動きます）"},
    {F::kAvoid, kNote, "avoid", "回避: 値{1} → {2}"},
    {F::kAvoidValue, kWarning, "avoid-value",
     "回避は値の最初のバイトが奇数ならオンです（{1}は{2}）。オンは「ON」、オフは空の値にして下さい"},
    {F::kMonitor, kNote, "monitor", "監視: {1}、{2} → このウィンドウが無くなると終わります"},
    {F::kMonitorAny, kWarning, "monitor-any", "クラスもタイトルも無いので、どのウィンドウでも合い、監視では終わりません"},
    {F::kMonitorDash, kWarning, "monitor-dash",
     "監視のタイトルは完全一致で比べます。先頭の「-」も否定ではなくタイトルの文字です"},
    {F::kMonitorEmpty, kNote, "monitor-empty", "監視の値が空なので無視されます"},
    {F::kMonitorEmptyKept, kNote, "monitor-empty", "監視の値が空なので無視されます（{1}行目の監視が残ります）"},
    {F::kEmptySpec, kWarning, "empty-spec", "クラスが空なので合うウィンドウは有りません"},
    {F::kClassBlank, kWarning, "class-blank",
     "クラス名{1}の前後の空白もクラス名として比べるので、合うウィンドウは有りません"},
    {F::kMissingColon, kWarning, "missing-colon", "キーの後に2つ目の「:」が無いので値は空として読まれます"},
    {F::kKeyOverridden, kWarning, "key-overridden", "{1}行目の同じキーで上書きされます"},
    {F::kUnknownKey, kWarning, "unknown-key", "知らないキーの行{1}は無視されます"},
    {F::kUnknownKeyGuess, kWarning, "unknown-key", "知らないキーの行{1}は無視されます。「:{2}:」の間違いですか？"},
    {F::kStartSection, kNote, "start-section", "起動セクションは{1}行目から"},
    {F::kQuitSection, kNote, "quit-section", "終了セクションは{1}行目から"},
    {F::kSectionNoNextLine, kNote, "section-empty", "次の行が無いので{1}セクションは有りません"},
    {F::kSectionControlByte, kWarning, "section-missing",
     "次の行（{1}行目）が制御文字 0x{2} で始まるので{3}セクションは有りません"},
    {F::kSectionEmptyLineSkips, kWarning, "section-missing",
     "次の行が空行なので{1}セクションは有りません（{2}行目からの行は実行されません）"},
    {F::kSectionEmptyLine, kNote, "section-empty", "次の行が空行なので{1}セクションは有りません"},
    {F::kNoStartSection, kNote, "no-start-section", "「:起動:」の行が無いので起動セクションは有りません"},
    {F::kNoQuitSection, kNote, "no-quit-section", "「:終了:」の行が無いので終了セクションは有りません"},
    {F::kKeyNameValue, kWarning, "key-name-value",
     "キーの名前の後に「:」が無いので、値の中の「:」までがキーの名前になり、値は{1}と読まれます。{2}の間違いですか？"},
    {F::kKeyNameValueDuration, kWarning, "key-name-value",
     "キーの名前の後に「:」が無いので、値の中の「:」までがキーの名前になり、値は{1}（{2}秒）と読まれます。{3}の間違いですか？"},
    {F::kSectionKeyValue, kWarning, "section-key-value",
     "{1}の行の値{2}は無視され、実行されません。{3}セクションの行は{1}の次の行から書いて下さい"},
    {F::kClassComment, kWarning, "spec-comment",
     "クラス名{1}の後ろの{2}もクラス名として比べるので、合うウィンドウは有りません。説明はコメントの行に書いて下さい"},
    {F::kTitleComment, kWarning, "spec-comment",
     "タイトル{1}の後ろの{2}もタイトルの中で探す文字に入るので、思ったウィンドウには合いません。説明はコメントの行に書いて下さい"},
    {F::kMonitorTitleComment, kWarning, "spec-comment",
     "監視のタイトル{1}の後ろの{2}もタイトルとして全体を比べるので、合うウィンドウは有りません。説明はコメントの行に書いて下さい"},
    {F::kTitleBlank, kWarning, "title-blank",
     "タイトル{1}の終わりの空白も探す文字に入るので、タイトルのその所に空白が続かなければ合いません"},
    {F::kMonitorTitleBlank, kWarning, "title-blank",
     "監視のタイトル{1}の終わりの空白も比べるので、空白で終わるタイトルのウィンドウにしか合いません"},
    {F::kLogBeside, kNote, "log",
     "記録: セッションが終わるごとに1行をスクリプトと同じフォルダーの「スクリプトの名前.log.csv」に書きます"},
    {F::kLogRelative, kNote, "log", "記録: セッションが終わるごとに1行をスクリプトのフォルダーから見た{1}に書きます"},
    {F::kLogAbsolute, kNote, "log", "記録: セッションが終わるごとに1行を{1}に書きます"},
    {F::kLogVariables, kNote, "log-variables", "「%…%」は環境変数として展開されます"},
    {F::kLogQuoted, kWarning, "log-quoted", "記録のファイル名に「\"」は使えません。空白を含む名前も引用符無しで書いて下さい"},

    // Values. {n} reading: what the program makes of the whole value.
    {F::kFullWidth, kWarning, "full-width", "全角の数字や「：」は読まれず、{1}と読まれます。半角で書いて下さい"},
    {F::kDurationText, kWarning, "value-text",
     "{1}は読まれず、{2}と読まれます。時間は「秒」「分:秒」「時:分:秒」で、1時間は「1:00:00」です"},
    {F::kPositionText, kWarning, "value-text", "{1}は読まれず、{2}と読まれます。位置は「x,y」です"},
    {F::kValueBlank, kWarning, "value-blank", "数字の間の空白は詰めて読まれ、{1}と読まれます"},
    {F::kNegative, kWarning, "negative", "負の値は{1}秒（約{2}時間）と読まれます"},
    {F::kPositionComma, kWarning, "position-comma", "半角の「,」が無いので{1}と読まれます。位置は「x,y」の形で書いて下さい"},
    {F::kCommentDigits, kWarning, "comment-digits",
     "値の後ろの{1}の数字も値に加わり、{2}と読まれます。説明はコメントの行に書いて下さい"},
    {F::kDurationComma, kWarning, "duration-comma",
     "「,」が有るので値は位置（x,y）の形で読まれ、{1}秒（約{2}時間）になります。時間に「,」は使えません"},

    // Session keys.
    {F::kWarningNone, kNote, "warning", "予告: 値{1} → 予告しません"},
    {F::kWarning, kNote, "warning", "予告: 値{1} → 終わる {2} 前に知らせます"},
    {F::kWarningValue, kWarning, "warning-value", "時間として読めない（0 になる）予告が{1}個有り、無視されます"},
    {F::kWarningCount, kWarning, "warning-count", "予告は{1}個までです。{2}個目から後は無視されます"},
    {F::kWarningNoEnd, kWarning, "warning-no-end", "時限も定刻も無いので予告は出ません"},
    {F::kWarningBeyondLimit, kWarning, "warning-beyond-limit", "予告 {1} は時限 {2} 以上なので出ません"},
    {F::kExtendNone, kNote, "extend", "延長: 値{1} → 0（延長しません）"},
    {F::kExtend, kNote, "extend", "延長: 値{1} → {2}（{3}秒）ずつ、時限の項目を選ぶと延ばします"},
    {F::kExtendNoEnd, kWarning, "extend-no-end", "時限も定刻も無いので延長する終わりが有りません（時限の項目は何もしません）"},
    {F::kEndClock, kNote, "end-clock", "定刻: 値{1} → {2} に終わります（その時刻を過ぎていれば翌日）"},
    {F::kEndClockValue, kWarning, "end-clock-value",
     "定刻: 値{1}は時刻（H:MM か H:MM:SS、時は 0〜23）ではないので無視されます"},
    {F::kCountModeClock, kNote, "count-mode",
     "計時: 値{1} → スリープ中は進まない時計に合わせて数えます（セクションの実行中などに数えられなかった秒は次の一秒で"
     "取り戻し、スリープの間は数えません）"},
    {F::kCountModeTicks, kNote, "count-mode", "計時: 値{1} → 一秒毎に数えます"},
    {F::kCountModeValue, kWarning, "count-mode-value", "知らない数え方{1}です。時計に合わせるには「時計」と書いて下さい"},
    {F::kWarningComma, kWarning, "warning-comma",
     "全角の{1}は予告の区切りではないので、{2}は一つの予告 {3} と読まれます。予告の区切りは半角の「,」です"},

    // Section lines. A note on a line inside a block says which block.
    {F::kLaunch, kNote, "launch", "起動: ファイル{1}、パラメータ{2}、表示 {3}（{4}）"},
    {F::kWorkingFolderGiven, kNote, "working-folder", "作業フォルダ: {1}（確かめずにそのまま渡します）"},
    {F::kWorkingFolderNone, kNote, "working-folder",
     "作業フォルダ: 指定しません（パラメータにもファイルにもドライブかネットワークのパスが有りません）"},
    {F::kWorkingFolderSought, kNote, "working-folder",
     "作業フォルダ: {1}フォルダが有るか確かめ、最初に有ったものを使います（どれも無ければ指定しません）"},
    {F::kBlankLaunch, kWarning, "blank-launch", "空白だけの行はコメントではなく起動の行です"},
    {F::kEmptyFile, kWarning, "empty-file", "ファイルの欄が空です"},
    {F::kFileBlank, kWarning, "file-blank", "ファイルの欄の前後の空白もファイル名の一部なので、そのファイルは見つかりません"},
    {F::kLaunchBlank, kWarning, "launch-blank",
     "ファイルの欄{1}のプログラム名の後が空白です。欄の区切りはTABだけなので、空白の後ろもファイル名として開こうとします"},
    {F::kShowMode, kWarning, "show-mode", "表示の欄{1}は数字で始まりません。最初のバイトの下位4ビット（{2}）が使われます"},
    {F::kComment, kNote, "comment", "コメント"},
    {F::kExistsTest, kNote, "exists-test", "有無の検査: {1}が有れば続く行を実行し、無ければ「/-」か「/.」まで飛ばします"},
    {F::kEmptyPath, kWarning, "empty-path", "パスが空なので検査は必ず失敗します"},
    {F::kPathBlank, kWarning, "path-blank", "パスの前後の空白もそのままパスの一部です"},
    {F::kExistsVariable, kWarning, "exists-variable",
     "「/+」のパスの環境変数（%…%）は展開されないので、そのままの名前を探します。フルパスで書いて下さい"},
    {F::kQuestion, kNote, "question", "質問: 本文{1}、表題{2}。「いいえ」なら続く行を飛ばします"},
    {F::kMessage, kNote, "message", "メッセージ: 本文{1}、表題{2}"},
    {F::kWindowTest, kNote, "window-test",
     "ウィンドウの検査: {1}最初のウィンドウ（隠れていても可）、{2} → 合えば続く行を実行し、対象にします"},
    {F::kVisibleTest, kNote, "visible-test",
     "見えるウィンドウの検査: {1}最初のウィンドウ、{2} → 合って見えていれば続く行を実行します（合えば隠れていても対象にします）"},
    {F::kTopmost, kNote, "topmost", "最前面に固定: {1}最初のウィンドウ、{2} → 合って見えていれば最前面にします"},
    {F::kClose, kNote, "close", "閉じる: {1}{2}、{3} → 合うものをポップアップから順に閉じます"},
    {F::kNoClass, kWarning, "no-class", "クラスが無いので、一番上のトップレベルウィンドウ1つだけを調べます"},
    {F::kCloseAnyClassTitled, kWarning, "close-any-class",
     "クラスが無いので、タイトルが合えばどのプログラムのウィンドウでも閉じます（一度に65個まで）"},
    {F::kCloseAnyClass, kWarning, "close-any-class",
     "クラスもタイトルも無いので、どのプログラムのウィンドウでも閉じるよう頼みます（一度に65個まで）"},
    {F::kCloseTarget, kNote, "close-target", "対象のウィンドウを閉じます（ポップアップから順に）"},
    {F::kWaitTarget, kNote, "wait-target", "対象のウィンドウが無くなるまで待ちます（384 ms を最大26回）"},
    {F::kNoTarget, kWarning, "no-target", "この前に「/$」か「/%」の行が無いので対象が無く、何もしません"},
    {F::kBeep, kNote, "beep", "ビープ: MessageBeep(0x{1}, {2})"},
    {F::kSoundAsync, kNote, "sound", "音: ファイル{1}を鳴らしながら次の行へ進みます"},
    {F::kSoundWaits, kNote, "sound", "音: ファイル{1}が鳴り終わるまで待ちます"},
    {F::kBeepDigit, kWarning, "beep-digit", "{1}は数字ではありません。下位のビットだけが使われます"},
    {F::kWait, kNote, "wait", "待つ: {1} ms"},
    {F::kWaitClamped, kWarning, "wait-clamped", "{1}は {2} ms と読まれ、10000 ms に制限されます"},
    {F::kBlockEnd, kNote, "block-end", "ブロックの終わり（{1}行目から）"},
    {F::kElse, kNote, "else", "{1}行目のブロックのもう一方の側"},
    {F::kSurplusEnd, kWarning, "surplus-end", "開いているブロックが無いので「/.」は何もしません"},
    {F::kElseWithoutBlock, kWarning, "else-without-block", "開いているブロックが無いので、続く行は次の「/.」か「/-」まで飛ばされます"},
    {F::kUnclosedBlock, kWarning, "unclosed-block", "このブロックは「/.」で閉じられていません（セクションの終わりまで続きます）"},
    {F::kDeepNesting, kWarning, "deep-nesting", "ブロックの入れ子が32段を超えます"},
    {F::kLowercaseT, kWarning, "lowercase-t", "「/t」は何もしません。最前面に固定は大文字の「/T」だけです"},
    {F::kNoCommandCharacter, kWarning, "unknown-command", "コマンド文字の無い「/」は何もしません"},
    {F::kUnknownCommand, kWarning, "unknown-command", "知らないコマンド{1}は何もしません"},
    {F::kSectionEmpty, kNote, "section-empty", "{1}セクションに行が有りません"},
    {F::kSectionEnd, kNote, "section-end", "{1}セクションの終わり（{2}）"},
    {F::kCrBlankLine, kWarning, "cr-blank-line",
     "この行は CR だけで空行ではないので、{1}セクションはここで終わりません（この行は起動の行になり、後の行も"
     "実行されます）。空行にするには CR を消して下さい"},
    {F::kFullWidthSpaceStart, kWarning, "full-width-start",
     "全角の空白で始まるので起動の行になり、ファイル{1}を開こうとします（見つかりません）。行の先頭の全角の空白を消して下さい"},
    {F::kFullWidthSlashStart, kWarning, "full-width-start",
     "全角の「／」で始まるのでコマンドではなく起動の行になり、ファイル{1}を開こうとします。コマンドは半角の「/」で始めて下さい"},
    {F::kFullWidthSemicolonStart, kWarning, "full-width-start",
     "全角の「；」で始まるのでコメントではなく起動の行になり、ファイル{1}を開こうとします。コメントは半角の「;」で始めて下さい"},
    {F::kQuotedPath, kWarning, "quoted-path",
     "「/+」はパスの「\"」を外さないので、「\"」も名前の一部として探し、検査は必ず失敗します。空白の有るパスも「\"」無しで"
     "そのまま書いて下さい"},
    {F::kQuotedSound, kWarning, "quoted-path",
     "「/B」は音のファイルのパスの「\"」を外さないので、そのファイルは見つからず鳴りません。「\"」無しでそのまま書いて下さい"},
    {F::kQuotedFolder, kWarning, "quoted-path",
     "作業フォルダの欄{1}は「\"」を外さずにそのまま渡すので、「\"」も名前の一部になり、そのフォルダは有りません。"
     "「\"」無しで書いて下さい"},
    {F::kSoundBlank, kWarning, "sound-blank",
     "「/B{1}」の後が TAB ではなく空白なので、{2}は音のファイルにならず、ビープ（{3}）が鳴ります。数字とファイルの間は"
     " TAB にして下さい"},
    {F::kRelativePath, kWarning, "relative-path",
     "「/+」の相対パス{1}は、Vantorel を起動した時の作業フォルダから探します（スクリプトのフォルダからではありません）。"
     "ドライブからのフルパス（C:\\…）で書いて下さい"},
    {F::kLaunchBadCharacter, kWarning, "bad-file-character",
     "ファイルの欄{1}に Windows のファイル名に使えない文字{2}が有るので、開けません。欄の区切りの TAB が{2}に変わって"
     "いないか確かめて下さい"},
    {F::kLaunchQuote, kWarning, "bad-file-character",
     "ファイルの欄{1}の途中の「\"」もファイル名の一部になるので、開けません。「\"」はファイル名の前後だけに付け、"
     "パラメータは TAB の後に書いて下さい"},
    {F::kPathBadCharacter, kWarning, "bad-file-character",
     "「/+」のパス{1}に Windows のファイル名に使えない文字{2}が有るので、検査は必ず失敗します"},
    {F::kSoundBadCharacter, kWarning, "bad-file-character",
     "「/B」の音のファイル{1}に Windows のファイル名に使えない文字{2}が有るので、鳴りません"},
    {F::kPasswordNone, kNote, "password", "暗証: 値が空 → 暗証は有りません"},
    {F::kPassword, kNote, "password",
     "暗証: PBKDF2-HMAC-SHA256、{1}回、塩 {2}バイト → 終了・延長・編集・読み込みなどの項目は暗証を尋ねます"},
    {F::kPasswordValue, kError, "password-value",
     "暗証の値が「pbkdf2-sha256$回数$塩$ハッシュ」の形ではないので、どの暗証も通りません（終了などの項目が使えなくなります）。"
     "値は vtlcheck --password か暗証の設定の項目で作って下さい"},
    {F::kPasswordIterations, kWarning, "password-iterations",
     "回数 {1} は少な過ぎて、この行から暗証を当てるのが容易です（{2}回以上にして下さい）"},
    {F::kResumeDaily, kNote, "resume",
     "継続: 値{1} → 同じ日のうちに起動し直すと、数えた時間と時限の続きから始めます（0時に新しく）"},
    {F::kResumeGap, kNote, "resume",
     "継続: 値{1} → 前に止まってから {2}（{3}秒）以内に起動し直すと、数えた時間と時限の続きから始めます"},
    {F::kResumeNone, kNote, "resume", "継続: 値{1} → 続けません"},
    {F::kResumeValue, kWarning, "resume-value", "値{1}は時間でも「日」でもないので、起動し直すと初めから数えます"},
    {F::kResumeNoEnd, kWarning, "resume-no-end", "時限も定刻も無いので、続けても終わりが有りません"},
    {F::kSessionEnd, kNote, "session-end",
     "{1}（それまでに閉じるよう頼んだウィンドウが閉じるのを最長約10秒待ち、プログラムの箱が開いていれば何もしません）"},
    {F::kSessionEndNotQuit, kWarning, "session-end-not-quit",
     "起動セクションでは実行されません（終了セクションと、確かめた上でのテストでだけ）"},
    {F::kSessionEndText, kWarning, "session-end-text", "「{1}」の後ろの{2}は読まれません"},
};

// Run by the compiler in the static_assert below, so a misplaced row stops the build and costs
// nothing at run time. It requires the ids to count up from 0 without gaps, with kNotFound as 0.
constexpr bool InIdOrder() {
  for (int i = 0; i < kFindingCount; ++i) {
    // If the rows of ids 3 and 4 changed places, kRules[3].id would be 4 and the check would fail
    // at i = 3.
    if (static_cast<int>(kRules[i].id) != i) return false;
  }
  return true;
}
// The order check reads kFindingCount rows, so the table must have that many. This assert also
// catches an id added to the count without a row, and a row added without an id.
static_assert(sizeof kRules / sizeof kRules[0] == kFindingCount, "one row per finding");
// Without this, two swapped rows would still compile, and a finding would silently carry the
// severity, code and wording of another.
static_assert(InIdOrder(), "rows in the order of FindingId, so that RuleOf is an index");

}  // namespace

// Points to the first of kFindingCount rows. No end row follows them, so a loop over the table has
// to stop by that count.
const FindingRule* FindingRules() { return kRules; }

// A plain index without a search or a range test: id must be one that has a row, not a number cast
// to FindingId. The reference is to the constant table and stays good for the whole run.
const FindingRule& RuleOf(FindingId id) { return kRules[static_cast<int>(id)]; }

// Copies the pattern in one pass and puts the parts in place of their marks. For kLineCut and the
// part "300", the mark {1} becomes 300 and the rest is copied as it stands. The parts are appended
// without being scanned, so a script value that itself contains "{1}" comes out unchanged. Marks
// may stand in any order, because each is looked up by its number.
std::string FillPattern(const char* pattern, std::initializer_list<std::string> parts) {
  std::string out;
  // The branches below move p onto the last byte they used; the loop's own step then goes on to
  // the next character.
  for (const char* p = pattern; *p != '\0'; ++p) {
    // A double-byte character may end in the byte of "{" or "}": it is copied whole.
    if (IsSjisLeadByte(static_cast<unsigned char>(p[0])) && p[1] != '\0') {
      // In Shift-JIS ボ is 83 7B and マ is 83 7D, whose second bytes are those of "{" and "}". Read
      // byte by byte, a ボ followed by "1}" would pass for a mark.
      out.append(p, 2);
      // The test for a NUL in the condition matters here: after a lead byte at the very end, this
      // step and the loop's would carry p past the terminator. Such a byte is copied alone by the
      // last branch instead.
      ++p;
    } else if (p[0] == '{' && p[1] >= '1' && p[1] <= '9' && p[2] == '}') {
      // Marks count from 1 and parts from 0, so {2} takes index 1. Only one digit is read: nine
      // parts are the limit, and "{10}" or "{0}" is copied as ordinary text.
      std::size_t n = static_cast<std::size_t>(p[1] - '1');
      // A mark without a part leaves nothing behind: {2} with one part given has index 1, which is
      // not below the size 1. An initializer_list has no index operator, hence begin().
      if (n < parts.size()) out += parts.begin()[n];
      // With the loop's step this makes three, the length of a mark such as "{1}", and it is taken
      // whether or not a part was there.
      p += 2;
    } else {
      // Also takes a "{" that begins no mark, so braces need no escape in a pattern.
      out += *p;
    }
  }
  return out;
}

// The one place here where findings are made, so wording and severity come from the table and not
// from the caller. Where one situation needs two severities it has two ids, as
// kSectionEmptyLineSkips, a warning, and kSectionEmptyLine, a note. Lines count from 1; the
// callers pass 0 for what concerns the whole file, such as kNotFound. The report must not be null.
Finding& AddFinding(Report* report, int line, FindingId id, std::initializer_list<std::string> parts) {
  const FindingRule& rule = RuleOf(id);
  report->findings.push_back({line, rule.severity, rule.code, FillPattern(rule.pattern, parts)});
  // This is the stored entry and not a copy: a change made through the reference changes the
  // report, and it must not be used once the report is gone.
  return report->findings.back();
}

// Takes long long so that line numbers, byte counts and times go through one function; unsigned
// sizes are cast by the caller, as ReportTextBytes does for the place of a NUL.
std::string NumberText(long long number) {
  // Room enough for 64 bits: the longest value, -9223372036854775808, has 20 characters and the
  // NUL makes 21.
  char digits[24];
  std::snprintf(digits, sizeof digits, "%lld", number);
  // The return type makes a std::string of the array here, so nothing points to the local buffer
  // after the call.
  return digits;
}
