#pragma once
// What the frame, the connection set-up and the content page ask of a window's custom query
// page. The query page lives above them, so they know it only through this; the page gives its
// window one when it is made (TableBrowser::setQueryPage) and takes it back when it goes.
#include <QString>

namespace varo {

class QueryPageInterface {
public:
    virtual ~QueryPageInterface() = default;

    // ---- The frame ---------------------------------------------------------------------------------
    // The Enter key on the query page: the run button is pushed, as by a click.
    virtual void runQuery() = 0;
    // The privileges tool and its caption, shown while the server has SHOW PRIVILEGES.
    virtual void showPrivilegesTool(bool shown) = 0;

    // ---- The set-up after connecting ---------------------------------------------------------------
    // The stored history and favourites appended to their popups.
    virtual void loadlast20() = 0;
    virtual void loadqueryfavorites() = 0;

    // ---- The content page --------------------------------------------------------------------------
    // A query put into the SQL editor, as if typed; nothing runs and the page shown stays.
    virtual void placeQuery(const QString& text) = 0;
    // A favourite just saved elsewhere: its name as the favourites popup's first favourite.
    virtual void addFavorite(const QString& name) = 0;
    // The favourites popup back on its "Select query from favorites..." row.
    virtual void resetFavoritesPopup() = 0;
};

} // namespace varo
