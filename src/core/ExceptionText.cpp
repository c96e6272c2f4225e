/*
 * Turns the exception in flight into text by rethrowing it and letting a chain of typed handlers
 * pick the matching message. Each ClassException<T> is a type of its own, so a handler for one T
 * does not catch another.
 */
#include "core/ExceptionText.h"

#include <exception>

#include "core/CommUnit.h"
#include "core/configuration/Configuration.h"
#include "core/configuration/Formation.h"
#include "lib/ClassException.h"
#include "lib/net/Socket.h"
#include "robot/humanoid/Humanoid.h"
#include "robot/importer/RSGImporter.h"

namespace core {

std::string currentExceptionText() {
    // A bare throw with no exception being handled would end the process through std::terminate.
    if (!std::current_exception())
        return "no exception";
    try {
        throw;
    } catch (const ClassException<configuration::Formation>& e) {
        return e.what();
    } catch (const ClassException<configuration::Configuration>& e) {
        return e.what();
    } catch (const ClassException<CommUnit>& e) {
        return e.what();
    } catch (const ClassException<net::Socket>& e) {
        return e.what();
    } catch (const ClassException<robot::importer::RSGImporter>& e) {
        return e.what();
    } catch (const ClassException<robot::humanoid::Humanoid>& e) {
        return e.what();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        // Reached by thrown values of other types, such as an int.
        return "unknown exception";
    }
}

}  // namespace core
