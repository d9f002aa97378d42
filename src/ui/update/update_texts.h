// The messages of the update by Internet, in UTF-8 (shown through the
// logic's Show, which converts them).
#pragma once

#include <string_view>

#include "logic/logic_texts.h"

namespace pelinor::update_msg {

inline constexpr std::string_view kConnecting = "по соединению с Web-сервером";

inline constexpr TMessage kNotDone{
    "Операция не выполнена",
    "Операция обновления программы по Internet\r\nне выполнена, либо отменена."};
inline constexpr TMessage kNotNewer{
    "Обновлять меня пока рано",
    "Расположенная на Internet-сайте программа\r\nне новее той, которой вы пользуетесь. "
    "Вос-\r\nпользуйтесь обновлением по Internet позже."};
// The title is followed by the status code.
inline constexpr TMessage kHttpError{
    "HTTP error ", "Ошибка соединения, либо Internet-сайт временно\r\nнедоступен."};
inline constexpr TMessage kCannotCreate{"Ошибка записи файла",
                                        "Не удается записать полученное обновление на диск."};
// The file is written under a temporary name and only a complete one gets
// its name, so after a failed write there is no file to try.
inline constexpr TMessage kWriteFailed{
    "Ошибка записи файла",
    "При записи обновления на диск возникла ошибка.\r\nОбновление не сохранено, повторите "
    "попытку\r\nобновления позже."};
inline constexpr TMessage kStarting{
    "Запуск обновленной программы",
    "Обновление получено успешно. Сейчас старая\r\nверсия программы завершится и будет "
    "произ-\r\nведен запуск новой. Если она не сможет за-\r\nпуститься - вы всегда сможете "
    "запустить\r\nстарую версию и повторить попытку обновления."};
inline constexpr TMessage kCannotStart{"Ошибка запуска программы",
                                       "Не удается запустить полученный файл."};

// The signature that every update must carry.
inline constexpr TMessage kNoSignature{
    "Обновление не подписано",
    "На Internet-сайте нет подписи полученного\r\nобновления, его подлинность проверить "
    "нельзя.\r\nПолученный файл удален и запущен не будет."};
inline constexpr TMessage kBadSignature{
    "Подпись обновления неверна",
    "Подпись полученного обновления не совпадает\r\nс ключом программы: файл поврежден или "
    "под-\r\nменен. Полученный файл удален и запущен\r\nне будет."};
inline constexpr TMessage kBadKey{
    "Подпись обновления не проверена",
    "В программу не встроен годный ключ проверки\r\nподписи обновлений. Полученный файл "
    "удален\r\nи запущен не будет."};
inline constexpr TMessage kNoCryptoLibrary{
    "Подпись обновления не проверена",
    "Не удалось запустить проверку подписи (библио-\r\nтека libsodium). Полученный файл "
    "удален и\r\nзапущен не будет."};

// Causes added below kNotDone's text.
inline constexpr std::string_view kCauseNotHttp =
    "Причина: адрес обновления (настройка UpdateURL)\r\nдолжен начинаться с http://";
inline constexpr std::string_view kCauseTooManyRedirects =
    "Причина: сервер перенаправил запрос больше 10 раз.";
inline constexpr std::string_view kCauseRedirectNotHttp =
    "Причина: сервер перенаправил запрос на адрес,\r\nкоторый не начинается с http://";
inline constexpr std::string_view kCauseRedirectWithoutAddress =
    "Причина: сервер ответил перенаправлением\r\nбез адреса (поля Location).";
// Why the download failed, by what the network layer raised (its own texts
// are English).
inline constexpr std::string_view kCauseTimeOut = "Причина: сервер не ответил вовремя.";
inline constexpr std::string_view kCauseClosed =
    "Причина: соединение с сервером прервалось\r\nдо конца передачи.";
inline constexpr std::string_view kCauseTooLong = "Причина: сервер прислал слишком большой файл.";
inline constexpr std::string_view kCauseFile = "Причина: полученное не удалось записать на диск.";
inline constexpr std::string_view kCauseProtocol =
    "Причина: сервер прислал ответ, который\r\nпрограмма не понимает.";
inline constexpr std::string_view kCauseRefused =
    "Причина: сервер отказал в соединении\r\n(возможно, неверен адрес или порт).";
inline constexpr std::string_view kCauseHostNotFound =
    "Причина: сервер не найден: проверьте адрес\r\nобновления и соединение с Internet.";
inline constexpr std::string_view kCauseUnreachable = "Причина: сеть или сервер недоступны.";
inline constexpr std::string_view kCauseReset = "Причина: сервер разорвал соединение.";
// Followed by the code's name in parentheses and a full stop.
inline constexpr std::string_view kCauseNetwork = "Причина: ошибка сети";

}  // namespace pelinor::update_msg
