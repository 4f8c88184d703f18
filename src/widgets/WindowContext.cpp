/*
 * Each exception from the handler ends in one error report; a thrown value without a message, such
 * as an int, gets a fixed text.
 */
#include "WindowContext.h"

#include "HxError.h"

#include <exception>

void Guarded(const WindowContext& context, const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const HxError& error) {
        context.dialogs->ErrorReport(error.text());
    } catch (const std::exception& error) {
        context.dialogs->ErrorReport(QString::fromUtf8(error.what()));
    } catch (...) {
        context.dialogs->ErrorReport(context.texts->unexpectedError);
    }
}
