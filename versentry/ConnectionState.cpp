/*
 * Reads the reachability from Qt's process-wide QNetworkInformation instance, loading a backend
 * just when none is there yet, so later calls reuse it.
 */
#include "ConnectionState.h"

#include <QNetworkInformation>

bool SystemReportsConnection()
{
    if (!QNetworkInformation::instance())
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    const QNetworkInformation* info = QNetworkInformation::instance();
    if (!info || !info->supports(QNetworkInformation::Feature::Reachability))
        return true;
    return info->reachability() != QNetworkInformation::Reachability::Disconnected;
}
