// Building the services' addresses. Any thread.
#include "online/WebAddress.h"

#include <QUrl>
#include <QUrlQuery>

std::string WebAddress(const std::string& base, const std::vector<std::string>& segments,
                       const std::vector<std::pair<std::string, std::string>>& query) {
  QUrl url(QString::fromStdString(base), QUrl::StrictMode);
  // QUrl also counts relative addresses as valid, so a scheme and a host are asked for separately.
  if (base.empty() || !url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) return {};
  // End slashes go because each segment brings its own: "/a//" and the segment "b" give "/a/b". A
  // segment "b/c" is encoded first and stays one, "b%2Fc".
  QString path = url.path(QUrl::FullyEncoded);
  while (path.endsWith(QLatin1Char('/'))) path.chop(1);
  for (const std::string& segment : segments)
    path += QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(segment)));
  // The path is already encoded; setPath's default mode would take each "%" literally and encode
  // it again.
  url.setPath(path, QUrl::StrictMode);
  if (!query.empty()) {
    QUrlQuery q;
    for (const auto& [key, value] : query)
      q.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(key))),
                     QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(value))));
    url.setQuery(q);
  }
  return url.toString(QUrl::FullyEncoded).toStdString();
}
