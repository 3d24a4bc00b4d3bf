#include "ui/locales.h"

#include "appinfo/appinfo.h"

#include "product_settings.inc"


namespace kelmor::ui {

namespace {

struct GermanJapaneseRow {
  std::string_view en, de, ja;
};
struct RussianRow {
  std::string_view en, ru;
};

// Interface texts with German and Japanese translations, keyed by the
// English literal the code draws.
constexpr GermanJapaneseRow kGermanJapanese[] = {
    {"Vehicle Library", "Fahrzeugbibliothek", "車両ライブラリ"},
    {"Vehicle Editor", "Fahrzeugeditor", "車両エディター"},
    {"Comparison", "Vergleich", "比較"},
    {"Reports", "Berichte", "レポート"},
    {"History", "Verlauf", "履歴"},
    {"Settings", "Einstellungen", "設定"},
    {"Open file…", "Datei öffnen…", "ファイルを開く…"},
    {"Scan folder…", "Ordner durchsuchen…", "フォルダーをスキャン…"},
    {"Open a CAR.VIV or scan your QRX5 cars folder.", "Öffnen Sie eine CAR.VIV oder durchsuchen Sie Ihren QRX5-Fahrzeugordner.",
     "CAR.VIV を開くか、QRX5 の車フォルダーをスキャンしてください。"},
    {"Cancel", "Abbrechen", "キャンセル"},
    {"OK", "OK", "OK"},
    {"Apply", "Übernehmen", "適用"},
    {"Close", "Schließen", "閉じる"},
    {"Back", "Zurück", "戻る"},
    {"Delete", "Löschen", "削除"},
    {"Error", "Fehler", "エラー"},
    {"Details", "Details", "詳細"},
    // German keeps the English word here; Russian has no entry for it.
    {"Value", "Value", "値"},
    {"Undo", "Rückgängig", "元に戻す"},
    {"Redo", "Wiederholen", "やり直し"},
    {"Move up", "Nach oben", "上へ移動"},
    {"Move down", "Nach unten", "下へ移動"},
    {"Search…", "Suchen…", "検索…"},
    {"Select all", "Alle auswählen", "すべて選択"},
    {"Clear all", "Alle abwählen", "すべて解除"},
    {"‹ Prev", "‹ Zurück", "‹ 前へ"},
    {"Next ›", "Weiter ›", "次へ ›"},
    {"%d–%d of %d", "%d–%d von %d", "%d–%d / %d"},
    {"%d selected", "%d ausgewählt", "%d 件選択"},
    {"Select up to %d items.", "Höchstens %d Einträge auswählen.", "選択できるのは最大 %d 件です。"},
    {"No items match.", "Keine passenden Einträge.", "一致する項目がありません。"},
    {"Interface scale", "Oberflächenskalierung", "画面の拡大率"},
    {"Ctrl +/-: scale · Ctrl+0: reset · Scrollbars or Ctrl+arrows: pan",
     "Strg +/-: Skalieren · Strg+0: Zurücksetzen · Bildlaufleisten oder Strg+Pfeile: Verschieben",
     "Ctrl +/-: 拡大縮小 · Ctrl+0: リセット · スクロールバーまたは Ctrl+矢印: 移動"},
    {"Opening support page…", "Unterstützungsseite wird geöffnet…", "サポートページを開いています…"},
    {"Link sent to the default browser.", "Link an den Standardbrowser übergeben.", "既定のブラウザーにリンクを送りました。"},
    {"Gear %d → %d (RPM)", "Gang %d → %d (U/min)", "ギア %d → %d (RPM)"},
    // The donation button's default label and hint.
    {"Support kelmor", "kelmor unterstützen", "kelmor を支援"},
    {"Open the support page in your browser.", "Die Unterstützungsseite im Browser öffnen.", "ブラウザーでサポートページを開きます。"},
};

// Russian texts, merged in two steps at start; a later text replaces an
// earlier one for the same key.
constexpr RussianRow kRussianFirst[] = {
    {"Vehicle Library", "Библиотека машин"},
    {"Vehicle Editor", "Редактор машины"},
    {"Comparison", "Сравнение"},
    {"Reports", "Отчёты"},
    {"History", "История"},
    {"Settings", "Настройки"},
    {"Open file…", "Открыть файл…"},
    {"Scan folder…", "Сканировать папку…"},
    {"Open a CAR.VIV or scan your QRX5 cars folder.", "Откройте CAR.VIV или просканируйте папку машин QRX5."},
    {"Cancel", "Отмена"},
    {"OK", "OK"},
    {"Apply", "Применить"},
    {"Close", "Закрыть"},
    {"Back", "Назад"},
    {"Delete", "Удалить"},
    {"Error", "Ошибка"},
    {"Details", "Подробности"},
    {"Undo", "Отменить"},
    {"Redo", "Повторить"},
    {"Conditions…", "Условия"},
};

constexpr RussianRow kRussianSecond[] = {
    {"Move up", "Выше"},
    {"Move down", "Ниже"},
    {"Search…", "Поиск…"},
    {"Select all", "Выбрать все"},
    {"Clear all", "Снять все"},
    {"‹ Prev", "‹ Назад"},
    {"Next ›", "Далее ›"},
    {"%d–%d of %d", "%d–%d из %d"},
    {"%d selected", "Выбрано: %d"},
    {"Select up to %d items.", "Можно выбрать не больше %d."},
    {"No items match.", "Ничего не найдено."},
    {"Interface scale", "Масштаб интерфейса"},
    {"Drag to set any scale from 0.50× to 4.00×.", "Перетащите, чтобы задать масштаб от 0.50× до 4.00×."},
    {"Ctrl +/-: scale · Ctrl+0: reset · Scrollbars or Ctrl+arrows: pan",
     "Ctrl +/-: масштаб · Ctrl+0: сброс · Полосы прокрутки или Ctrl+стрелки: сдвиг"},
    {"Opening support page…", "Открываем страницу поддержки…"},
    {"Link sent to the default browser.", "Ссылка передана браузеру по умолчанию."},
    {"Gear %d → %d (RPM)", "Передача %d → %d (об/мин)"},
    {"Conditions…", "Условия…"},
    {"Support kelmor", "Поддержать kelmor"},
    {"Open the support page in your browser.", "Открыть страницу поддержки в браузере."},
};

}  // namespace

const std::unordered_map<std::string_view, GermanJapanese>& germanJapaneseTable() {
  static const auto* table = [] {
    auto* t = new std::unordered_map<std::string_view, GermanJapanese>();
    for (const auto& row : kGermanJapanese) (*t)[row.en] = GermanJapanese{row.de, row.ja};
    return t;
  }();
  return *table;
}

const std::unordered_map<std::string_view, std::string_view>& russianTable() {
  static const auto* table = [] {
    auto* t = new std::unordered_map<std::string_view, std::string_view>();
    for (const auto& row : kRussianFirst) (*t)[row.en] = row.ru;
    for (const auto& row : kRussianSecond) (*t)[row.en] = row.ru;
    return t;
  }();
  return *table;
}

std::string tr(std::string_view language, std::string_view text) {
  if (language == "de" || language == "ja") {
    const auto& table = germanJapaneseTable();
    if (auto it = table.find(text); it != table.end()) {
      return std::string(language == "de" ? it->second.de : it->second.ja);
    }
  } else if (language == "ru") {
    const auto& table = russianTable();
    if (auto it = table.find(text); it != table.end() && !it->second.empty()) return std::string(it->second);
  }
  return std::string(text);
}

std::string fillFormat(std::string_view format, std::initializer_list<std::string_view> values) {
  std::string out;
  auto next = values.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 == format.size()) {
      out += format[i];
      continue;
    }
    if (format[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    while (j < format.size() && std::string_view("-+ #0123456789.").find(format[j]) != std::string_view::npos) ++j;
    if (next != values.end()) out += *next++;
    i = j;  // the verb letter itself
  }
  return out;
}

const std::string& helpText::text(std::string_view language) const {
  return language == "ru" && !ru.empty() ? ru : en;
}

std::string windowTitle() { return std::string("kelmor ") + appinfo::Version + " — " + KELMOR_SUBTITLE; }

std::string headerSubtitle() {
  std::string out = "QRX5 ";
  for (char c : std::string_view(KELMOR_SUBTITLE)) out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  return out;
}

std::string_view donationLabel() { return KELMOR_DONATION_LABEL; }
std::string_view donationHint() { return KELMOR_DONATION_HINT; }
std::string_view donationAddress() { return KELMOR_DONATION_URL; }

}  // namespace kelmor::ui
