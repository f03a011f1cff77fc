"""Outcomes other than a normal answer."""

import html
import re


class HTTPError(Exception):
    """A zExceptions HTTP exception: answered with the Site Error page."""

    def __init__(self, status, detail, title='Sorry, a site error occurred.'):
        super().__init__(detail)
        self.status = status
        self.detail = detail
        self.title = title


def bad_request(message):
    return HTTPError(400, message)


def not_found(entry):
    # As ZPublisher/HTTPResponse.py WSGIResponse.notFoundError.
    return HTTPError(404, 'Sorry, the requested resource does not exist.'
                     '<p>Check the URL and try again.</p>'
                     '<p><b>Resource:</b> %s</p>' % html.escape(entry, True),
                     title='Resource not found')


def missing_parameter(name):
    # As ZPublisher/HTTPResponse.py WSGIResponse.badRequestError.
    if re.match('^[A-Z_0-9]+$', name):
        return HTTPError(500, 'Sorry, an internal error occurred in this resource.',
                         title='Internal Error')
    return HTTPError(400, 'The parameter, <em>%s</em>, was omitted from the request.<p>'
                     'Make sure to specify all required parameters, '
                     'and try the request again.</p>' % name, title='Invalid request')


class Unauthorized(Exception):
    """As zExceptions.Unauthorized: 401 with the Basic challenge, no body."""


class ServerFault(Exception):
    """Any other exception: it reaches waitress, which answers its 500 text."""


class ForcedFault(Exception):
    """An answer that cannot be marshalled: the XML-RPC fault."""


class CopyError(ServerFault):
    """As OFS/CopySupport.py CopyError, which is no HTTP exception."""


class ParseError(Exception):
    """As DocumentTemplate.DT_Util.ParseError."""
