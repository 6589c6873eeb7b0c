#include "core/diagnostics/redaction.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace tarnwick {
namespace {

constexpr std::string_view hidden = "(secret)";

bool isWordCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

enum class Match { anywhere, wholeWords };

std::string replaced(const std::string& text, std::string_view what, std::string_view by,
                     Match match) {
  if (what.empty()) return text;
  std::string result;
  std::size_t from = 0;
  for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos;) {
    const std::size_t end = at + what.size();
    const bool inside = (at > 0 && isWordCharacter(text[at - 1])) ||
                        (end < text.size() && isWordCharacter(text[end]));
    if (match == Match::wholeWords && inside) {
      at = end;
      continue;
    }
    result.append(text, from, at - from).append(by);
    at = from = end;
  }
  return result.append(text, from);
}

bool namesASecret(std::string_view name) {
  std::string lower(name);
  std::ranges::transform(lower, lower.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  constexpr std::array words = {"password", "passwd", "token", "secret", "apikey", "api_key"};
  return std::ranges::any_of(
      words, [&lower](const char* word) { return lower.find(word) != std::string::npos; });
}

/// "NAME=value" and "NAME: value" with such a name lose their values.
std::string withoutNamedSecrets(const std::string& text) {
  std::string result;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t sign = text.find_first_of("=:", at);
    if (sign == std::string::npos) break;
    std::size_t nameBegin = sign;
    while (nameBegin > at && (isWordCharacter(text[nameBegin - 1]) || text[nameBegin - 1] == '-')) {
      --nameBegin;
    }
    std::size_t value = sign + 1;
    const bool named = namesASecret(std::string_view(text).substr(nameBegin, sign - nameBegin));
    while (named && value < text.size() && text[value] == ' ') ++value;
    result.append(text, at, value - at);
    at = value;
    if (!named) continue;
    const std::size_t end = std::min(text.find_first_of(" \t\r\n\"',;", value), text.size());
    if (end > value) result.append(hidden);
    at = end;
  }
  return result.append(text, std::min(at, text.size()));
}

/// "scheme://user:password@host" loses what stands before the host.
std::string withoutCredentials(const std::string& text) {
  constexpr std::string_view mark = "://";
  std::string result;
  std::size_t from = 0;
  for (std::size_t at = 0; (at = text.find(mark, at)) != std::string::npos;) {
    const std::size_t begin = at + mark.size();
    const std::size_t end = std::min(text.find_first_of("/ \t\r\n\"'<>", begin), text.size());
    const std::size_t sign = text.rfind('@', end);
    at = end;
    if (sign == std::string::npos || sign < begin || sign >= end) continue;
    result.append(text, from, begin - from).append(hidden);
    from = sign;
  }
  return result.append(text, from);
}

}  // namespace

Redaction::Redaction(std::string homeFolder, const std::vector<std::string>& secrets)
    : homeFolder_(std::move(homeFolder)) {
  while (homeFolder_.ends_with('/')) homeFolder_.pop_back();
  const std::string name = homeFolder_.substr(homeFolder_.rfind('/') + 1);
  // The administrator's name says nothing about anybody, and is a word of many sentences.
  if (name != "root") userName_ = name;
  for (const std::string& secret : secrets) {
    if (!secret.empty()) secrets_.push_back(secret);
  }
}

std::string Redaction::apply(std::string text) const {
  for (const std::string& secret : secrets_) {
    text = replaced(text, secret, hidden, Match::anywhere);
  }
  text = withoutNamedSecrets(text);
  text = withoutCredentials(text);
  text = replaced(text, homeFolder_, "~", Match::wholeWords);
  return replaced(text, userName_, "(user)", Match::wholeWords);
}

}  // namespace tarnwick
